#pragma once
// A sound emitter on a scene object: its own clip, played, stopped and tested with isPlaying, plus any
// number of one-shots on top. Playback is kept by the world's AudioSystem on unscaled time, so sounds
// carry on while the game is frozen, and a source behaves the same with or without an audio device.
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/data/FieldRange.h"

namespace platform {

class AudioSystem;

class AudioSource : public Component {
  public:
    /// The source's own clip: what Play plays and isPlaying asks about.
    AudioClip clip;
    /// Whether Play repeats the clip until stopped; read when Play starts it.
    bool loop = false;
    /// 0..1, applied to the own clip and to every one-shot, also while they play.
    float volume = 1;
    /// Play the clip whenever the source becomes enabled (with its scene, or later).
    bool playOnAwake = false;
    /// The mixer group whose parameter sets this source's level, e.g. "Music" or "SFX"; empty for none.
    std::string mixerGroup;

    /// The designer fields, by the names scene files and the state dump use.
    template <class V>
    void Fields(V& v) {
        v("clip", clip);
        v("loop", loop);
        v("volume", volume, kFraction);
        v("playOnAwake", playOnAwake);
        v("mixerGroup", mixerGroup);
    }

    /// Plays the clip from its beginning, restarting it if it already plays. One-shots carry on. Does
    /// nothing without a clip, on a disabled source, or in a world with no AudioSystem.
    void Play();
    /// Silences the source: its own clip and every one-shot.
    void Stop();
    /// Plays `oneShotClip` once at `volumeScale` × volume, overlapping whatever the source already plays.
    /// It cuts nothing, leaves `clip` as it is and does not count for isPlaying.
    void PlayOneShot(const AudioClip& oneShotClip, float volumeScale = 1);
    /// True while the source's own clip plays (until its end, or until stopped when looping). One-shots do
    /// not count: the wheel and the money counter ask whether their running sound needs starting again.
    /// Giving the source another clip stops the old one.
    bool isPlaying() const;
    /// Seconds into the own clip; 0 when it is not playing.
    double time() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    AudioSystem* system() const;
};

}  // namespace platform
