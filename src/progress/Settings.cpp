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

void Settings::SetEndless() {
    SetGameType(1);
    ui::PlayButtonClick(soundManager);
}

void Settings::LoadLevel(int level) {
    platform::Prefs::SetInt("TotalGames", 0);
    platform::Prefs::SetInt("Level", level);
}

void Settings::SetLevelType() {
    SetGameType(0);
    ui::PlayButtonClick(soundManager);
    platform::SceneManager::LoadScene(0);
}

void Settings::Back() {
    ui::PlayButtonClick(soundManager);
    platform::SceneManager::LoadScene(0);
}

}  // namespace progress
