#pragma once
// Swings its object along x and back, for ever, with an endless yoyo tween: the demo of a moving object.
#include "platform/core/Component.h"

namespace demo {

class YoyoMover : public platform::Component {
  public:
    float Distance = 2;     // world units to the far end
    float Duration = 0.5f;  // seconds one way

    void Start() override;

    template <class V>
    void Fields(V& v) {
        v("Distance", Distance);
        v("Duration", Duration);
    }
};

}  // namespace demo
