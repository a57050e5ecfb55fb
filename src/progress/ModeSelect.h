#pragma once
// The mode-select screen's way into play: the "Endless" button first lets Settings choose endless mode
// (with its click), then calls LoadGame here to go straight to the game scene. The game's "Modes"
// button comes the other way, through LoadModes.
#include "platform/core/Component.h"

namespace progress {

class ModeSelect : public platform::Component {
  public:
    static constexpr const char* GameScene = "2_Game";
    static constexpr const char* ModeScene = "3_ModeSelect";

    /// Loads the game scene (at the end of this frame).
    void LoadGame();
    /// Loads the mode-select screen: the game's "Modes" button.
    void LoadModes();

    template <class V>
    static void Methods(V& v) {
        v("LoadGame", &ModeSelect::LoadGame);
        v("LoadModes", &ModeSelect::LoadModes);
    }
};

}  // namespace progress
