#pragma once
// Destroys its own object at the end of a chosen frame: the demo of end-of-frame destruction.
#include "platform/core/Component.h"

namespace demo {

class SelfDestroyer : public platform::Component {
  public:
    int AtFrame = 30;

    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("AtFrame", AtFrame);
    }
};

}  // namespace demo
