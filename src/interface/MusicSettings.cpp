/*
 * Binds the shared switch to music: labels, mixer parameter and the stored flag's getter and
 * setter sit in one Kind, used by both the constructor and ApplyStored.
 */
#include "interface/MusicSettings.h"

#include "platform/data/ComponentRegistry.h"
#include "progress/Storage.h"

namespace ui {

MUMBO_COMPONENT(MusicSettings);

namespace {
const SoundSwitch::Kind kMusic{"Music ON", "Music OFF", "VolumeBG", &progress::Storage::IsMusic,
                               &progress::Storage::SetIsMusic};
}  // namespace

MusicSettings::MusicSettings() : SoundSwitch(kMusic) {}

void MusicSettings::ApplyStored(const platform::AudioMixer& mixer) {
    ApplyTo(kMusic, mixer);
}

}  // namespace ui
