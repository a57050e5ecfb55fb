#pragma once
// The world's sound: every playing voice, kept on unscaled frame time, and the device they are heard on.
// With a window it opens the audio device through the mixer library; headless, or when no device can be
// opened, it keeps exactly the same voices without sound, so isPlaying and play positions are the same
// in tests, tools and the game.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/Systems.h"

namespace platform {

class AudioOutput;
struct DeviceOpening;

/// One clip sounding on a source: its own clip, or one of its one-shots.
struct AudioVoice {
    long long id = 0;
    Ref<AudioSource> source;
    AudioClip clip;
    bool oneShot = false;
    bool loop = false;
    float volumeScale = 1;
    /// Seconds into the clip.
    double position = 0;
    /// What it is heard at: source volume × volume scale × the source group's mixer gain.
    float gain = 0;
    long long startedFrame = 0;
    /// Set when the source's object is destroyed while this non-looping voice sounds: it plays to its end
    /// on its own, at the source's last volume and in its group, so a button's click is heard in full
    /// even though the button's scene goes in the same frame.
    bool detached = false;
    float detachedVolume = 0;
    std::string detachedGroup;
};

class AudioSystem : public WorldSystem {
  public:
    /// Device channels opened, so that music, wheel, counter and a burst of one-shots never steal each
    /// other's channel.
    static constexpr int kChannels = 32;

    /// How long a window's game waits for the sound device before it plays on silently.
    static constexpr double kDeviceSeconds = 2.0;

    /// Headless: no device at all. Otherwise opens the device on a thread of its own (the first call that
    /// needs it waits for it, until `kDeviceSeconds` after the start), or says in one line on stderr why
    /// it cannot, or that it did not open in time (once a process), and carries on silently. Reads the
    /// mixer's designer data (AssetError if it is broken).
    explicit AudioSystem(const SystemOptions& options);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// Waits until every device being opened is open, or has failed, or `kDeviceSeconds` have gone. SDL
    /// starts one subsystem at a time: whatever starts another (the window, its video) waits here first.
    static void WaitForDevice();
    /// For tests: while stalled, a device being opened never opens; the time limit in seconds.
    static void StallDeviceForTests(bool stalled);
    static void SetDeviceSecondsForTests(double seconds);

    /// Whether sound is really heard (a device is open).
    bool hasDevice() const;
    /// Device channels sounding right now; 0 without a device.
    int channelsSounding() const;

    /// The source's own clip from its beginning, replacing the one it played.
    void Play(AudioSource& source, const AudioClip& clip, bool loop);
    /// A clip played once on top of everything the source plays.
    void PlayOneShot(AudioSource& source, const AudioClip& clip, float volumeScale);
    /// Ends every voice of the source.
    void Stop(const AudioSource& source);
    /// The voice of the source's own clip, or nullptr when it does not play.
    const AudioVoice* OwnVoice(const AudioSource& source) const;
    /// Every voice now sounding, in the order they started.
    const std::vector<AudioVoice>& voices() const { return voices_; }

    /// Moves every voice on by the frame's unscaled time, ends the finished ones and applies volumes and
    /// mixer levels. Runs at the start of the frame, so what Update sees is this frame's state; voices
    /// started during the frame begin moving on the next one.
    Phase phase() const override { return Phase::Audio; }
    void Run(World& world) override;
    /// Lets the object's non-looping voices play out without it; looping ones stop with their source.
    void OnObjectDestroyed(SceneObject& object) override;

  private:
    AudioVoice& Start(AudioSource& source, const AudioClip& clip);
    bool Advance(AudioVoice& voice, double seconds) const;
    bool StillWanted(const AudioVoice& voice) const;
    float GainOf(const AudioVoice& voice) const;
    void End(AudioVoice& voice, bool cut);

    /// The output, once it is open.
    AudioOutput& Output() const;

    mutable std::shared_ptr<DeviceOpening> opening_;
    mutable std::unique_ptr<AudioOutput> output_;
    std::vector<AudioVoice> voices_;
    long long nextId_ = 1;
};

}  // namespace platform
