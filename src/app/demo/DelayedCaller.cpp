/*
 * Start queues Calls separate invocations of Ping, and each arrival raises both the object's own
 * Count and the shared totalCalls.
 */
#include "app/demo/DelayedCaller.h"

#include "platform/data/ClassWide.h"
#include "platform/data/ComponentRegistry.h"

namespace demo {

MUMBO_COMPONENT(DelayedCaller);
MUMBO_CLASS_WIDE("DelayedCaller.totalCalls", &DelayedCaller::totalCalls);

int DelayedCaller::totalCalls = 0;

void DelayedCaller::Start() {
    for (int i = 0; i < Calls; ++i) Invoke(&DelayedCaller::Ping, Delay);
}

void DelayedCaller::Ping() {
    ++Count;
    ++totalCalls;
}

}  // namespace demo
