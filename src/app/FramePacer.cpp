/*
 * Works out how long to hold each frame back for a steady beat of a sixtieth of a second, and
 * judges from the median of the weighed present intervals whether vsync really waits.
 */
#include "app/FramePacer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace app {

bool FramePacer::VsyncKeepsPace(int refreshHz) {
    return std::abs(refreshHz - 60) <= 1;  // 59 and 61 Hz modes are 60 Hz panels rounded
}

double FramePacer::WaitBeforePresent(double now) {
    if (next_ < 0 || now > next_ + kFrame) next_ = now;  // the first frame, or one far behind
    const double wait = next_ > now ? next_ - now : 0;
    // The beat advances from the due time, not from `now`, so slight lateness does not add up: due
    // at 1.000 and reached at 1.005, a frame waits 0 and the next stays due at 1.0167.
    next_ += kFrame;
    return wait;
}

void PresentWatch::Restart(int refreshHz) {
    *this = PresentWatch();
    refreshHz_ = refreshHz;
    if (refreshHz <= 0) verdict_ = Verdict::VsyncDoesNotWait;
}

PresentWatch::Verdict PresentWatch::Presented(double now) {
    if (verdict_ != Verdict::Watching) return verdict_;
    if (skipped_ < kSkipped) {
        ++skipped_;
        last_ = now;
        return verdict_;
    }
    intervals_.push_back(now - last_);
    last_ = now;
    if (static_cast<int>(intervals_.size()) < kWeighed) return verdict_;
    auto middle = intervals_.begin() + kWeighed / 2;
    std::nth_element(intervals_.begin(), middle, intervals_.end());
    const double refresh = 1.0 / refreshHz_;
    verdict_ = std::abs(*middle - refresh) <= refresh / 8 ? Verdict::VsyncWaits : Verdict::VsyncDoesNotWait;
    return verdict_;
}

}  // namespace app
