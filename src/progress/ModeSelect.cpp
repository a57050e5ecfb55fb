/*
 * Awake reads the stored mode once and derives the label and both marks from it, so exactly one
 * mark shows.
 */
#include "progress/ModeSelect.h"

#include "platform/core/Scenes.h"
#include "platform/data/ComponentRegistry.h"
#include "progress/Settings.h"

namespace progress {

MUMBO_COMPONENT(ModeSelect);

void ModeSelect::Awake() {
    const bool endless = Settings::IsEndless();
    CurrentMode->text = endless ? "You are playing: Endless" : "You are playing: Levels";
    LevelsMark->SetActive(!endless);
    EndlessMark->SetActive(endless);
}

void ModeSelect::PlayEndless() {
    // Must precede the scene change, because Settings stores the mode in its Awake.
    EndlessChoice->SetActive(true);
    platform::SceneManager::LoadScene(GameScene);
}

}  // namespace progress
