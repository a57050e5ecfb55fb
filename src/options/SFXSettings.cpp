/*
 * Sets up the sound-effects switch: the same bundle of labels, mixer parameter and storage
 * accessors serves the base class at construction and ApplyTo at start-up.
 */
#include "options/SFXSettings.h"

#include "platform/data/ComponentRegistry.h"
#include "progress/Storage.h"

namespace options {

MUMBO_COMPONENT(SFXSettings);

namespace {
const sound::SoundSwitch::Kind kSFX{"SFX ON", "SFX OFF", "VolumeSFX", &progress::Storage::IsSfx,
                                    &progress::Storage::SetIsSfx};
}  // namespace

SFXSettings::SFXSettings() : sound::SoundSwitch(kSFX) {}

void SFXSettings::ApplyStored(const platform::AudioMixer& mixer) {
    ApplyTo(kSFX, mixer);
}

}  // namespace options
