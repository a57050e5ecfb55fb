/*
 * Two button handlers that keep no state of their own; they differ only in the scene name they
 * load.
 */
#include "progress/Navigation.h"

#include "platform/core/Scenes.h"
#include "platform/data/ComponentRegistry.h"

namespace progress {

MUMBO_COMPONENT(Navigation);

void Navigation::LoadModes() {
    sound::PlayButtonClick(soundManager);
    platform::SceneManager::LoadScene(ModeScene);
}

void Navigation::LoadCollection() {
    sound::PlayButtonClick(soundManager);
    platform::SceneManager::LoadScene(CollectionScene);
}

}  // namespace progress
