// Box2D 2.4 times every island of every step for a profile this game never reads: some six clock reads an
// island, and with every hazard an island of its own that was a third of a busy frame. Defined here, these
// take the library's place (its own calls to them go through the dynamic symbol table), so the profile
// clock reads nothing and the step costs only the physics. The profile's figures all read 0.
#include <box2d/b2_timer.h>

b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const {
    return 0;
}
