#pragma once
// Buttons that lead to the screens added around the game: the mode-select screen and the ball collection.
// Each plays the button click, then changes scene; the click plays on to its end in the next scene.
#include "platform/core/Component.h"
#include "sound/SoundManager.h"

namespace progress {

class Navigation : public platform::Component {
  public:
    static constexpr const char* ModeScene = "3_ModeSelect";
    static constexpr const char* CollectionScene = "4_Collection";

    platform::Ref<sound::SoundManager> soundManager;

    void LoadModes();
    void LoadCollection();

    template <class V>
    void Fields(V& v) {
        v("soundManager", soundManager);
    }
    template <class V>
    static void Methods(V& v) {
        v("LoadModes", &Navigation::LoadModes);
        v("LoadCollection", &Navigation::LoadCollection);
    }
};

}  // namespace progress
