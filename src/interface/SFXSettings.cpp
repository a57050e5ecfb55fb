#include "interface/SFXSettings.h"

#include "platform/core/ComponentRegistry.h"
#include "progress/Storage.h"

namespace ui {

MUMBO_COMPONENT(SFXSettings);

void SFXSettings::Awake() {
    Apply();
}

void SFXSettings::Flip() {
    progress::Storage::SetIsSfx(!progress::Storage::IsSfx());
    Apply();
}

void SFXSettings::Apply() {
    if (progress::Storage::IsSfx()) {
        txt->text = "SFX ON";
        Mixer.SetFloat("VolumeSFX", 0);
    } else {
        txt->text = "SFX OFF";
        Mixer.SetFloat("VolumeSFX", platform::AudioMixer::kSilentDecibels);
    }
}

}  // namespace ui
