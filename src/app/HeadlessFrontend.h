#pragma once
// Frames without a window: a fixed frame time and, optionally, scripted input. SIGINT and SIGTERM end the
// run after the frame under way, so that the state dump and the last flush happen as after the last frame.
#include "app/Frontend.h"
#include "app/InputScript.h"

namespace app {

class HeadlessFrontend : public Frontend {
  public:
    explicit HeadlessFrontend(double dt, InputScript script = {}) : dt_(dt), feeder_(std::move(script)) {}

    /// From now on SIGINT and SIGTERM ask the headless run to stop instead of killing the process; a
    /// signal that comes while the game starts ends the run before its first frame.
    static void CatchStopSignals();

    bool BeginFrame(platform::World& world, double& unscaledDelta) override;
    void Draw(platform::World&) override {}

  private:
    double dt_;
    InputFeeder feeder_;
};

}  // namespace app
