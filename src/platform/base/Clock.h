#pragma once
// The local clock, in seconds, and a stand-in that tests move by hand.
#include <functional>
#include <memory>

namespace platform {

class Clock {
  public:
    /// The local wall-clock time in seconds (since the Unix epoch). Only differences mean anything to the
    /// game. Comes from the source set with `SetSource` when there is one.
    static double Now();
    /// Replaces the clock, e.g. with a `TestClock`.
    static void SetSource(std::function<double()> source);
    /// Back to the system clock.
    static void ResetSource();
};

/// A clock that stands still until told to move. While it lives it is the source of `Clock::Now()`;
/// destroying it gives `Clock` back its system clock.
class TestClock {
  public:
    /// Becomes the source of Clock::Now(), standing at `startSeconds`.
    explicit TestClock(double startSeconds = 0.0);
    /// Gives Clock its system clock back.
    ~TestClock();
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    /// Moves the clock on by `seconds` (back, when negative).
    void Advance(double seconds) { *now_ += seconds; }
    /// Puts the clock at `seconds`.
    void Set(double seconds) { *now_ = seconds; }
    /// Where the clock stands, in seconds.
    double Now() const { return *now_; }

  private:
    std::shared_ptr<double> now_;
};

}  // namespace platform
