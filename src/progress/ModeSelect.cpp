#include "progress/ModeSelect.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scenes.h"

namespace progress {

MUMBO_COMPONENT(ModeSelect);

void ModeSelect::LoadGame() {
    platform::SceneManager::LoadScene(GameScene);
}

void ModeSelect::LoadModes() {
    platform::SceneManager::LoadScene(ModeScene);
}

}  // namespace progress
