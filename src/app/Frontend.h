#pragma once
// Where frames come from and go to: a real window, or the headless clock with scripted input.
#include "platform/core/World.h"

namespace app {

class Frontend {
  public:
    virtual ~Frontend() = default;
    /// Feeds this frame's input into the world and says how long the frame took (unscaled seconds).
    /// Returns false when the player asked to quit.
    virtual bool BeginFrame(platform::World& world, double& unscaledDelta) = 0;
    /// Shows the frame in its drawing step, before the end of the frame (the window draws and presents it).
    virtual void Draw(platform::World& world) = 0;
    /// The game is being suspended or is losing focus: time to make stored data safe.
    bool suspendRequested = false;
};

}  // namespace app
