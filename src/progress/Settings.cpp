#include "progress/Settings.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scenes.h"
#include "platform/persist/PreferenceStore.h"

namespace progress {

MUMBO_COMPONENT(Settings);

int Settings::GameType() {
    return platform::Prefs::GetInt("GameType", 0);
}
void Settings::SetGameType(int type) {
    platform::Prefs::SetInt("GameType", type);
}

void Settings::Awake() {
    SetEndless();
}

void Settings::Click() const {
    if (soundManager && soundManager->buttonSFX) soundManager->buttonSFX->Play();
}

void Settings::SetEndless() {
    SetGameType(1);
    Click();
}

void Settings::LoadLevel(int level) {
    platform::Prefs::SetInt("TotalGames", 0);
    platform::Prefs::SetInt("Level", level);
}

void Settings::SetLevelType() {
    SetGameType(0);
    Click();
    platform::SceneManager::LoadScene(0);
}

void Settings::Back() {
    Click();
    platform::SceneManager::LoadScene(0);
}

}  // namespace progress
