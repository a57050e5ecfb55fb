#pragma once
// Waits in a routine, then changes its state: the demo of timed waits.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace demo {

class RoutineWaiter : public platform::Component {
  public:
    float Delay = 1;  // seconds of scaled time
    std::string State = "waiting";
    platform::Ref<platform::SceneObject> Watched;  // shows as null in the dump once it is destroyed

    void Start() override { StartRoutine(WaitThenAct()); }

    template <class V>
    void Fields(V& v) {
        v("Delay", Delay);
        v("State", State);
        v("Watched", Watched);
        v("_wokeAtFrame", _wokeAtFrame);
    }

  private:
    platform::Routine WaitThenAct();
    long long _wokeAtFrame = -1;
};

}  // namespace demo
