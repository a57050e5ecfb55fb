#pragma once
// The sound-effects switch: "SFX ON" / "SFX OFF" and the mixer's "VolumeSFX".
#include "interface/SoundSwitch.h"

namespace ui {

class SFXSettings : public SoundSwitch {
  public:
    SFXSettings();

    template <class V>
    static void Methods(V& v) {
        v("Flip", &SFXSettings::Flip);
    }
};

}  // namespace ui
