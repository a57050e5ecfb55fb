#pragma once
// The mode-select screen's way into play: the "Endless" button first lets Settings choose endless mode
// (with its click), then calls LoadGame here to go straight to the game scene.
#include "platform/Component.h"

namespace progress {

class ModeSelect : public platform::Component {
public:
    static constexpr const char* GameScene = "2_Game";

    /// Loads the game scene (at the end of this frame).
    void LoadGame();

    template <class V>
    static void Methods(V& v) {
        v("LoadGame", &ModeSelect::LoadGame);
    }
};

}  // namespace progress
