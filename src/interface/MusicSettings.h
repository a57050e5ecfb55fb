#pragma once
// The music switch: "Music ON" / "Music OFF" and the mixer's "VolumeBG".
#include "interface/SoundSwitch.h"

namespace ui {

class MusicSettings : public SoundSwitch {
  public:
    MusicSettings();

    template <class V>
    static void Methods(V& v) {
        v("Flip", &MusicSettings::Flip);
    }
};

}  // namespace ui
