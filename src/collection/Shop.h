#pragma once
// The ball collection screen's way out: back to the first scene, with the button click.
#include "platform/core/Component.h"
#include "sound/SoundManager.h"

namespace collection {

class Shop : public platform::Component {
  public:
    platform::Ref<sound::SoundManager> soundManager;

    void Back();

    template <class V>
    void Fields(V& v) {
        v("soundManager", soundManager);
    }
    template <class V>
    static void Methods(V& v) {
        v("Back", &Shop::Back);
    }
};

}  // namespace collection
