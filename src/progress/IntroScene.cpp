/*
 * One delayed call made at start does the whole job; nothing here runs per frame or reads input.
 */
#include "progress/IntroScene.h"

#include "platform/core/Scenes.h"
#include "platform/data/ComponentRegistry.h"

namespace progress {

MUMBO_COMPONENT(IntroScene);

void IntroScene::Start() {
    Invoke(&IntroScene::LoadLevel, 2);
}

void IntroScene::LoadLevel() {
    platform::SceneManager::LoadScene("1_Lobby");
}

}  // namespace progress
