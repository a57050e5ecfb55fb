/*
 * Advances the world's trails first and then its particles, each time the effects phase runs.
 */
#include "platform/render/EffectsSystem.h"

#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"

namespace platform {

MUMBO_SYSTEM(EffectsSystem);

void EffectsSystem::Run(World& world) {
    TrailRenderer::AdvanceAll(world);
    ParticleSystem::AdvanceAll(world);
}

}  // namespace platform
