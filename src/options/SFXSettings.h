#pragma once
// The sound-effects switch: "SFX ON" / "SFX OFF" and the mixer's "VolumeSFX".
#include "sound/SoundSwitch.h"

namespace options {

class SFXSettings : public sound::SoundSwitch {
  public:
    SFXSettings();
    /// The stored switch to the mixer, before any switch exists: at start-up.
    static void ApplyStored(const platform::AudioMixer& mixer);

    template <class V>
    static void Methods(V& v) {
        v("Flip", &SFXSettings::Flip);
    }
};

}  // namespace options
