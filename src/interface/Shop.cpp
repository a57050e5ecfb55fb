/*
 * Requests the click sound first, then the load of scene 0.
 */
#include "interface/Shop.h"

#include "platform/core/Scenes.h"
#include "platform/data/ComponentRegistry.h"

namespace ui {

MUMBO_COMPONENT(Shop);

void Shop::Back() {
    PlayButtonClick(soundManager);
    platform::SceneManager::LoadScene(0);
}

}  // namespace ui
