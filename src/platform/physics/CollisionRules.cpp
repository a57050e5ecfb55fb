/*
 * Passes a scene's layer pairs to the physics facility when the component wakes.
 */
#include "platform/physics/CollisionRules.h"
#include "platform/data/ComponentRegistry.h"

#include "platform/physics/Physics.h"

namespace platform {

MUMBO_COMPONENT(CollisionRules);

void CollisionRules::Awake() {
    PhysicsSystem* physics = PhysicsSystem::Of(gameObject().world());
    if (!physics) return;
    // Fixtures that already exist are refiltered in Prepare, once the layers' revision differs.
    for (const LayerPair& pair : ignore) physics->layers().IgnoreCollision(pair.a, pair.b);
}

}  // namespace platform
