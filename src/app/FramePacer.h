#pragma once
// Holds the window to a steady 60 frames a second whatever the display: the prize wheel and the cash
// counter move by frames, so a 120 or 144 Hz screen must not run them twice as fast. On a 60 Hz display
// vsync does it; on any other (or one that does not say) the pacer waits out each frame itself.
namespace app {

class FramePacer {
  public:
    static constexpr double kFrame = 1.0 / 60.0;

    /// Whether presenting in step with a display of this refresh rate (Hz; 0 for unknown) gives 60 frames
    /// a second.
    static bool VsyncKeepsPace(int refreshHz);

    /// Seconds to wait now, at `now` (seconds on a steady clock), before the frame just drawn is shown,
    /// so frames are kFrame apart on average. A frame that ran late starts a new beat instead of rushing
    /// the next ones to catch up.
    double WaitBeforePresent(double now);

  private:
    double next_ = -1;  // when the next frame is due; none yet
};

}  // namespace app
