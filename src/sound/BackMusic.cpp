#include "sound/BackMusic.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/data/ClassWide.h"
#include "platform/data/ComponentRegistry.h"

namespace sound {

MUMBO_COMPONENT(BackMusic);
MUMBO_CLASS_WIDE("BackMusic.Instance", &BackMusic::Instance);

void BackMusic::Awake() {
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

}  // namespace sound
