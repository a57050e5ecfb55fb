/*
 * Update tests with >=, so an object first updated after AtFrame is still destroyed.
 */
#include "app/demo/SelfDestroyer.h"

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/data/ComponentRegistry.h"

namespace demo {

MUMBO_COMPONENT(SelfDestroyer);

void SelfDestroyer::Update() {
    if (platform::Time::frameCount() >= AtFrame) platform::Destroy(gameObject());
}

}  // namespace demo
