/*
 * Keeps one replaceable time source behind Clock::Now, which uses the system clock while that
 * source is empty.
 */
#include "platform/base/Clock.h"

#include <chrono>

namespace platform {

namespace {
std::function<double()>& Source() {
    static std::function<double()> source;
    return source;
}
}  // namespace

double Clock::Now() {
    if (const auto& source = Source()) return source();
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void Clock::SetSource(std::function<double()> source) {
    Source() = std::move(source);
}

void Clock::ResetSource() {
    Source() = nullptr;
}

TestClock::TestClock(double startSeconds) : now_(std::make_shared<double>(startSeconds)) {
    // The lambda shares ownership of the number, so it sees Advance and Set without pointing at
    // the TestClock itself.
    Clock::SetSource([now = now_] { return *now; });
}

TestClock::~TestClock() {
    Clock::ResetSource();
}

}  // namespace platform
