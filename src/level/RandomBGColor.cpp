/*
 * Tints the object's sprite once, on waking, with a randomly drawn entry of the list.
 */
#include "level/RandomBGColor.h"

#include "platform/base/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/render/SpriteRenderer.h"

namespace level {

MUMBO_COMPONENT(RandomBGColor);

void RandomBGColor::Awake() {
    // With no colours to draw from, the sprite keeps its own.
    if (Colors.empty()) return;
    const int i = platform::Random::Range(0, static_cast<int>(Colors.size()));
    gameObject().RequireComponent<platform::SpriteRenderer>().color = Colors[static_cast<size_t>(i)];
}

}  // namespace level
