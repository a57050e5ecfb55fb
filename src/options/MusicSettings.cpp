/*
 * Binds the shared sound switch to the music: one constant holds its labels, mixer parameter and
 * storage accessors, and both the constructor and the start-up call pass it on.
 */
#include "options/MusicSettings.h"

#include "platform/data/ComponentRegistry.h"
#include "progress/Storage.h"

namespace options {

MUMBO_COMPONENT(MusicSettings);

namespace {
const sound::SoundSwitch::Kind kMusic{"Music ON", "Music OFF", "VolumeBG", &progress::Storage::IsMusic,
                                      &progress::Storage::SetIsMusic};
}  // namespace

MusicSettings::MusicSettings() : sound::SoundSwitch(kMusic) {}

void MusicSettings::ApplyStored(const platform::AudioMixer& mixer) {
    ApplyTo(kMusic, mixer);
}

}  // namespace options
