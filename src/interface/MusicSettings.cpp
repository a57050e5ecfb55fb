#include "interface/MusicSettings.h"

#include "platform/core/ComponentRegistry.h"
#include "progress/Storage.h"

namespace ui {

MUMBO_COMPONENT(MusicSettings);

void MusicSettings::Awake() {
    Apply();
}

void MusicSettings::Flip() {
    progress::Storage::SetIsMusic(!progress::Storage::IsMusic());
    Apply();
}

// Label first when switching on, mixer first when switching off.
void MusicSettings::Apply() {
    if (progress::Storage::IsMusic()) {
        txt->text = "Music ON";
        Mixer.SetFloat("VolumeBG", 0);
    } else {
        Mixer.SetFloat("VolumeBG", platform::AudioMixer::kSilentDecibels);
        txt->text = "Music OFF";
    }
}

}  // namespace ui
