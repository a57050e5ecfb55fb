#pragma once
// Holds the window to a steady 60 frames a second whatever the display: the prize wheel and the cash
// counter move by frames, so a 120 or 144 Hz screen must not run them twice as fast. On a 60 Hz display
// vsync does it, when it really waits: a renderer may say it has vsync and never wait (SDL's software
// renderer does), so the presents are watched (PresentWatch) and the pacer waits out each frame itself
// whenever they are not about a refresh apart, as on any other display (or one that does not say).
#include <vector>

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

/// Tells from the intervals between presents whether vsync holds the frames to the display's refresh.
class PresentWatch {
  public:
    enum class Verdict { Watching, VsyncWaits, VsyncDoesNotWait };
    /// Frames left out at the start (they load and warm caches), and intervals weighed after them.
    static constexpr int kSkipped = 10, kWeighed = 30;

    /// Starts over, for a display of this refresh rate (Hz; 0 for unknown: vsync is never trusted).
    void Restart(int refreshHz);
    /// A present just ended at `now` (seconds on a steady clock). Once enough intervals are in, the verdict
    /// holds until the next Restart: vsync waits when their median lies within an eighth of a refresh.
    Verdict Presented(double now);
    Verdict verdict() const { return verdict_; }

  private:
    int refreshHz_ = 0;
    int skipped_ = 0;
    double last_ = -1;
    std::vector<double> intervals_;
    Verdict verdict_ = Verdict::Watching;
};

}  // namespace app
