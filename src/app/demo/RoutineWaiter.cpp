#include "app/demo/RoutineWaiter.h"

#include "platform/SceneObject.h"
#include "platform/Time.h"

namespace demo {

MUMBO_COMPONENT(RoutineWaiter);

platform::Routine RoutineWaiter::WaitThenAct() {
    co_await platform::WaitForSeconds(Delay);
    State = "done";
    _wokeAtFrame = platform::Time::frameCount();
}

}  // namespace demo
