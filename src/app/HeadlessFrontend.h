#pragma once
// Frames without a window: a fixed frame time and, optionally, scripted input. A stop signal (see
// StopSignals.h) ends the run after the frame under way.
#include "app/Frontend.h"
#include "app/InputScript.h"

namespace app {

class HeadlessFrontend : public Frontend {
  public:
    explicit HeadlessFrontend(double dt, InputScript script = {}) : dt_(dt), feeder_(std::move(script)) {}

    bool BeginFrame(platform::World& world, double& unscaledDelta) override;
    void Draw(platform::World&) override {}

  private:
    double dt_;
    InputFeeder feeder_;
};

}  // namespace app
