/*
 * Three signals share one handler, which only sets a flag for StopRequested to poll.
 */
#include "app/StopSignals.h"

#include <csignal>

namespace app {
namespace {

// A signal handler may portably write this type; nothing here resets it.
volatile std::sig_atomic_t gStopRequested = 0;

void RequestStop(int) {
    gStopRequested = 1;
}

}  // namespace

void CatchStopSignals() {
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    std::signal(SIGHUP, RequestStop);
}

bool StopRequested() {
    return gStopRequested != 0;
}

}  // namespace app
