/*
 * Keeps the game mode in the preference store rather than in the object, so the static getters and
 * setter need no live Settings.
 */
#include "progress/Settings.h"

#include <cstdint>

#include "platform/core/Scenes.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/persist/PreferenceStore.h"

namespace progress {

MUMBO_COMPONENT(Settings);

GameMode Settings::GameType() {
    return platform::Prefs::GetInt("GameType", 0) == 1 ? GameMode::Endless : GameMode::Level;
}

bool Settings::IsEndless() {
    // Asked every frame by every launcher hurrying its hazard.
    static std::uint64_t readAt = 0;
    static bool endless = false;
    // The count is taken before the value is read, so a change landing in between is picked up by
    // the next call.
    if (const std::uint64_t now = platform::PreferenceStore::ChangesSoFar(); now != readAt) {
        readAt = now;
        endless = GameType() == GameMode::Endless;
    }
    return endless;
}

void Settings::SetGameType(GameMode type) {
    platform::Prefs::SetInt("GameType", static_cast<int>(type));
}

void Settings::Awake() {
    SetEndless();
}

void Settings::SetEndless() {
    SetGameType(GameMode::Endless);
    sound::PlayButtonClick(soundManager);
}

// Loads no scene: it writes the count that Storage::Awake reads, so LoadLevel(5) makes the next
// Storage start at 5.
void Settings::LoadLevel(int level) {
    platform::Prefs::SetInt("TotalGames", 0);
    platform::Prefs::SetInt("Level", level);
}

void Settings::SetLevelType() {
    // Stored before the scene change, so whatever asks IsEndless in the next scene already gets
    // level mode.
    SetGameType(GameMode::Level);
    sound::PlayButtonClick(soundManager);
    platform::SceneManager::LoadScene(0);
}

void Settings::Back() {
    sound::PlayButtonClick(soundManager);
    platform::SceneManager::LoadScene(0);
}

}  // namespace progress
