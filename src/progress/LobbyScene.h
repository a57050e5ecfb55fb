#pragma once
// The lobby: loads the game scene in the background with its activation held, fills the loading bar,
// then waits for a tap, plays the character's farewell and the fade, and lets the game scene in.
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace progress {

class LobbyScene : public platform::Component {
  public:
    platform::Ref<platform::Image> ProgressBar;
    platform::Ref<platform::SceneObject> TapToContinue;
    platform::Ref<platform::SceneObject> LoadingBar;
    platform::Ref<platform::Text> TapCont;
    platform::Ref<platform::Animator> Fade;
    platform::Ref<platform::Animator> Veruv;
    platform::Ref<platform::AudioSource> source;
    platform::AudioClip button;

    static constexpr const char* kPrompt = "When You Tap Mumbo Grows";

    void Start() override;

    template <class V>
    void Fields(V& v) {
        v("ProgressBar", ProgressBar);
        v("TapToContinue", TapToContinue);
        v("LoadingBar", LoadingBar);
        v("TapCont", TapCont);
        v("Fade", Fade);
        v("Veruv", Veruv);
        v("source", source);
        v("button", button);
    }

  private:
    platform::Routine LoadGame();
};

}  // namespace progress
