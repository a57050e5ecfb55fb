#pragma once
// Schedules the same delayed call several times and counts the calls: none is merged with another.
#include "platform/core/Component.h"

namespace demo {

class DelayedCaller : public platform::Component {
  public:
    int Calls = 3;  // scheduled at start, all with the same delay
    float Delay = 0.5f;
    int Count = 0;          // calls that arrived
    static int totalCalls;  // over every caller, shown as a class-wide value

    void Start() override;
    void Ping();

    template <class V>
    void Fields(V& v) {
        v("Calls", Calls);
        v("Delay", Delay);
        v("Count", Count);
    }
};

}  // namespace demo
