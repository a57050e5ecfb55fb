/*
 * Keeps one music object alive across scene loads: the first to wake plays, is kept and records
 * itself in Instance, and a later one removes itself.
 */
#include "interface/BackMusic.h"

#include "platform/AudioSource.h"
#include "platform/ClassWide.h"
#include "platform/ComponentRegistry.h"
#include "platform/World.h"

namespace ui {

MUMBO_COMPONENT(BackMusic);
MUMBO_CLASS_WIDE("BackMusic.Instance", &BackMusic::Instance);

void BackMusic::Awake() {
    if (Instance.Get() == this) return;
    auto* source = gameObject().GetComponent<platform::AudioSource>();
    if (!Instance) {
        source->Play();
        platform::DontDestroyOnLoad(gameObject());
        Instance = this;
        return;
    }
    // Silenced first, because a destroyed object may last until the end of the frame.
    source->Stop();
    platform::Destroy(gameObject());
}

}  // namespace ui
