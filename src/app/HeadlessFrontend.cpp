/*
 * Ends the run on a stop request, otherwise feeds scripted input for one fixed-length frame.
 */
#include "app/HeadlessFrontend.h"

#include "app/StopSignals.h"

namespace app {

bool HeadlessFrontend::BeginFrame(platform::World& world, double& unscaledDelta) {
    if (StopRequested()) return false;
    unscaledDelta = dt_;
    feeder_.BeforeFrame(world, dt_);
    return true;
}

}  // namespace app
