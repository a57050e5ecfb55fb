#include "sound/SoundSwitch.h"

namespace sound {

void SoundSwitch::Awake() {
    Apply();
}

void SoundSwitch::Flip() {
    kind_.setOn(!kind_.isOn());
    Apply();
}

void SoundSwitch::ApplyTo(const Kind& kind, const platform::AudioMixer& mixer) {
    mixer.SetFloat(kind.parameter, kind.isOn() ? 0 : platform::AudioMixer::kSilentDecibels);
}

// Label first when switching on, mixer first when switching off.
void SoundSwitch::Apply() {
    if (kind_.isOn()) {
        txt->text = kind_.onText;
        ApplyTo(kind_, Mixer);
    } else {
        ApplyTo(kind_, Mixer);
        txt->text = kind_.offText;
    }
}

}  // namespace sound
