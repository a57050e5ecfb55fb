/*
 * Binds the shared switch to sound effects: one Kind holds the labels, mixer parameter and stored
 * flag's accessors, so the constructor and ApplyStored cannot differ.
 */
#include "interface/SFXSettings.h"

#include "platform/data/ComponentRegistry.h"
#include "progress/Storage.h"

namespace ui {

MUMBO_COMPONENT(SFXSettings);

namespace {
const SoundSwitch::Kind kSFX{"SFX ON", "SFX OFF", "VolumeSFX", &progress::Storage::IsSfx,
                             &progress::Storage::SetIsSfx};
}  // namespace

SFXSettings::SFXSettings() : SoundSwitch(kSFX) {}

void SFXSettings::ApplyStored(const platform::AudioMixer& mixer) {
    ApplyTo(kSFX, mixer);
}

}  // namespace ui
