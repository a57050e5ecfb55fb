#include "app/FramePacer.h"

#include <cstdlib>

namespace app {

bool FramePacer::VsyncKeepsPace(int refreshHz) {
    return std::abs(refreshHz - 60) <= 1;  // 59 and 61 Hz modes are 60 Hz panels rounded
}

double FramePacer::WaitBeforePresent(double now) {
    if (next_ < 0 || now > next_ + kFrame) next_ = now;  // the first frame, or one far behind
    const double wait = next_ > now ? next_ - now : 0;
    next_ += kFrame;
    return wait;
}

}  // namespace app
