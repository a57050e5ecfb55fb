#pragma once
// The game type (level mode or endless mode) and the mode-select buttons. Creating a Settings turns the
// game to endless mode, so it waits switched off on the mode-select screen and comes to life only when the
// player picks endless there (see ModeSelect); never in the game scene.
#include "platform/core/Component.h"
#include "sound/SoundManager.h"

namespace progress {

/// The game type as stored under "GameType": 0 level mode, 1 endless mode.
enum class GameMode : int { Level = 0, Endless = 1 };

class Settings : public platform::Component {
  public:
    platform::Ref<sound::SoundManager> soundManager;

    /// The stored game type; any stored value other than 1 is level mode.
    static GameMode GameType();
    /// The stored game type is endless mode; read from the store again only once the store has changed.
    static bool IsEndless();
    static void SetGameType(GameMode type);

    void Awake() override;
    /// Game type ← endless mode, with the button click.
    void SetEndless();
    /// Sets the stored play count (and restarts the start counter); the scene's own count is untouched.
    void LoadLevel(int level);
    /// Game type ← level mode, with the button click, then back to the first scene.
    void SetLevelType();
    /// Back to the first scene, with the button click.
    void Back();

    template <class V>
    void Fields(V& v) {
        v("soundManager", soundManager);
    }
    template <class V>
    static void Methods(V& v) {
        v("SetEndless", &Settings::SetEndless);
        v("LoadLevel", &Settings::LoadLevel);
        v("SetLevelType", &Settings::SetLevelType);
        v("Back", &Settings::Back);
    }
};

}  // namespace progress
