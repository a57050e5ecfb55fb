#pragma once
// The music switch: "Music ON" / "Music OFF" and the mixer's "VolumeBG".
#include "sound/SoundSwitch.h"

namespace options {

class MusicSettings : public sound::SoundSwitch {
  public:
    MusicSettings();
    /// The stored switch to the mixer, before any switch exists: at start-up.
    static void ApplyStored(const platform::AudioMixer& mixer);

    template <class V>
    static void Methods(V& v) {
        v("Flip", &MusicSettings::Flip);
    }
};

}  // namespace options
