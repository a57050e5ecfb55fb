/*
 * Asks the world to destroy this component, not its object, on waking.
 */
#include "panels/ScreenShotTaker.h"

#include "platform/core/World.h"
#include "platform/data/ComponentRegistry.h"

namespace panels {

MUMBO_COMPONENT(ScreenShotTaker);

void ScreenShotTaker::Awake() {
    gameObject().world().Destroy(*this);
}

}  // namespace panels
