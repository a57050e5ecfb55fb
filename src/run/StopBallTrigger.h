#pragma once
// A pause in the shaft: the ball's first entry freezes the run until the finger lifts, which jumps the
// ball and lets the run go on.
#include "platform/core/Component.h"

namespace run {

class MainBall;

class StopBallTrigger : public platform::Component {
  public:
    void OnTriggerEnter2D(platform::SceneObject& other) override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("isEntered", isEntered);
        v("ball", ball);
    }

  private:
    bool isEntered = false;
    platform::Ref<run::MainBall> ball;
};

}  // namespace run
