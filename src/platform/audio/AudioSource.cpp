/*
 * Connects a scene object's sound fields to the world's AudioSystem, which holds the voices. Each
 * call looks the system up afresh and does nothing, or reports not playing, when the world has
 * none. Enabling the source can start its clip, and disabling it stops its sounds.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <iostream>
#include <set>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/data/ComponentRegistry.h"

namespace platform {

MUMBO_COMPONENT(AudioSource);

namespace {

// A misspelt group would never follow its switch; say so once rather than on every source.
void WarnIfUnknownGroup(const std::string& group, const std::string& where) {
    static std::set<std::string> warned;
    // An empty group returns before the mixer is touched, so such a source does not cause
    // mixer.json to be read. Only unknown names are remembered.
    if (group.empty() || warned.count(group)) return;
    const auto groups = AudioMixer::Main().Groups();
    if (std::find(groups.begin(), groups.end(), group) != groups.end()) return;
    warned.insert(group);
    std::cerr << "audio: " << where << ": mixer group \"" << group
              << "\" is driven by no mixer parameter; it plays at full level\n";
}

}  // namespace

AudioSystem* AudioSource::system() const {
    return gameObject().world().FindSystem<AudioSystem>();
}

void AudioSource::Play() {
    AudioSystem* audio = system();
    if (!audio || !clip || !isActiveAndEnabled()) return;
    audio->Play(*this, clip, loop);
}

void AudioSource::Stop() {
    if (AudioSystem* audio = system()) audio->Stop(*this);
}

void AudioSource::PlayOneShot(const AudioClip& oneShotClip, float volumeScale) {
    AudioSystem* audio = system();
    if (!audio || !oneShotClip || !isActiveAndEnabled()) return;
    audio->PlayOneShot(*this, oneShotClip, volumeScale);
}

bool AudioSource::isPlaying() const {
    const AudioSystem* audio = system();
    const AudioVoice* own = audio ? audio->OwnVoice(*this) : nullptr;
    // The voice may still carry an earlier clip, so a source given a new one reports false until
    // that clip is played.
    return own && own->clip == clip;
}

double AudioSource::time() const {
    return isPlaying() ? system()->OwnVoice(*this)->position : 0;
}

void AudioSource::Awake() {
    WarnIfUnknownGroup(mixerGroup, gameObject().Path());
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace platform
