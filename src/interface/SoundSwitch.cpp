#include "interface/SoundSwitch.h"

namespace ui {

void SoundSwitch::Awake() {
    Apply();
}

void SoundSwitch::Flip() {
    kind_.setOn(!kind_.isOn());
    Apply();
}

// Label first when switching on, mixer first when switching off.
void SoundSwitch::Apply() {
    if (kind_.isOn()) {
        txt->text = kind_.onText;
        Mixer.SetFloat(kind_.parameter, 0);
    } else {
        Mixer.SetFloat(kind_.parameter, platform::AudioMixer::kSilentDecibels);
        txt->text = kind_.offText;
    }
}

}  // namespace ui
