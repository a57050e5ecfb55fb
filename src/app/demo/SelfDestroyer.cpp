#include "app/demo/SelfDestroyer.h"

#include "platform/Time.h"
#include "platform/World.h"

namespace demo {

MUMBO_COMPONENT(SelfDestroyer);

void SelfDestroyer::Update() {
    if (platform::Time::frameCount() >= AtFrame) platform::Destroy(gameObject());
}

}  // namespace demo
