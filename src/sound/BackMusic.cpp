/*
 * Awake settles which object carries the music, and Update moves that object's mixer group towards
 * silence or full level a little each frame. The level is read back from the mixer each time, so a
 * fade reversed halfway turns round from where it stands.
 */
#include "sound/BackMusic.h"

#include <algorithm>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/data/ClassWide.h"
#include "platform/data/ComponentRegistry.h"

namespace sound {

MUMBO_COMPONENT(BackMusic);
MUMBO_CLASS_WIDE("BackMusic.Instance", &BackMusic::Instance);

void BackMusic::Awake() {
    // Without this, a repeated call on the survivor would reach the lines below that stop and
    // destroy it.
    if (Instance.Get() == this) return;
    auto& source = gameObject().RequireComponent<platform::AudioSource>();
    if (!Instance) {
        source.Play();
        platform::DontDestroyOnLoad(gameObject());
        Instance = this;
        return;
    }
    source.Stop();
    platform::Destroy(gameObject());
}

void BackMusic::Update() {
    if (Instance.Get() != this) return;
    const auto* source = gameObject().GetComponent<platform::AudioSource>();
    if (!source || source->mixerGroup.empty()) return;
    const platform::AudioMixer mixer = platform::AudioMixer::Main();
    const float target = RunPaused || platform::Input::Away() ? 0.0f : 1.0f;
    const float now = mixer.GroupFade(source->mixerGroup);
    // At 60 frames a second a step is (1/60) / 0.3, about 0.056, so a full fade takes about 18
    // frames.
    const float step = platform::Time::unscaledDeltaTime() / kFadeSeconds;
    mixer.SetGroupFade(source->mixerGroup,
                       target > now ? std::min(target, now + step) : std::max(target, now - step));
}

}  // namespace sound
