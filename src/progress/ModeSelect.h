#pragma once
// The mode-select screen: shows which mode the player is in, and plays endless when asked. Settings would
// store endless mode as soon as it is created, so the screen keeps it on a switched-off object and
// switches that on only when the player picks endless: looking at the modes changes nothing. The
// "Levels" and "Back" buttons call Settings directly; it needs no creation for those.
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

namespace progress {

class ModeSelect : public platform::Component {
  public:
    static constexpr const char* GameScene = "2_Game";

    /// The switched-off object holding Settings; switching it on chooses endless, with the click.
    platform::Ref<platform::SceneObject> EndlessChoice;
    /// Says which mode the player is in.
    platform::Ref<platform::Text> CurrentMode;
    /// Shown on the button of the mode the player is in.
    platform::Ref<platform::SceneObject> LevelsMark;
    platform::Ref<platform::SceneObject> EndlessMark;

    void Awake() override;
    /// Endless mode chosen (Settings created: stored, with the click), then the game scene.
    void PlayEndless();

    template <class V>
    void Fields(V& v) {
        v("EndlessChoice", EndlessChoice);
        v("CurrentMode", CurrentMode);
        v("LevelsMark", LevelsMark);
        v("EndlessMark", EndlessMark);
    }
    template <class V>
    static void Methods(V& v) {
        v("PlayEndless", &ModeSelect::PlayEndless);
    }
};

}  // namespace progress
