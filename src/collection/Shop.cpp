/*
 * Back is registered by name in Methods; it starts the click before asking for scene 0.
 */
#include "collection/Shop.h"

#include "platform/core/Scenes.h"
#include "platform/data/ComponentRegistry.h"

namespace collection {

MUMBO_COMPONENT(Shop);

void Shop::Back() {
    sound::PlayButtonClick(soundManager);
    platform::SceneManager::LoadScene(0);
}

}  // namespace collection
