/*
 * The routine started by Start suspends for Delay, then records the frame it resumed in; until
 * then _wokeAtFrame stays -1.
 */
#include "app/demo/RoutineWaiter.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/data/ComponentRegistry.h"

namespace demo {

MUMBO_COMPONENT(RoutineWaiter);

platform::Routine RoutineWaiter::WaitThenAct() {
    co_await platform::WaitForSeconds(Delay);
    State = "done";
    _wokeAtFrame = platform::Time::frameCount();
}

}  // namespace demo
