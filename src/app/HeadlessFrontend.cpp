/*
 * Gives frames of one fixed length: BeginFrame ends the run once the signal handler has set the
 * flag, else feeds the script's due events first.
 */
#include "app/HeadlessFrontend.h"

#include <csignal>

namespace app {

namespace {
volatile std::sig_atomic_t gStopRequested = 0;

void RequestStop(int) {
    gStopRequested = 1;
}
}  // namespace

void HeadlessFrontend::CatchStopSignals() {
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
}

bool HeadlessFrontend::BeginFrame(platform::World& world, double& unscaledDelta) {
    if (gStopRequested) return false;
    unscaledDelta = dt_;
    feeder_.BeforeFrame(world, dt_);
    return true;
}

}  // namespace app
