#pragma once
// Frame time: scaled and unscaled delta, clocks and the global time scale.

namespace platform {

struct TimeState {
    double deltaTime = 0;
    double unscaledDeltaTime = 0;
    double time = 0;  // scaled seconds since the world began
    double unscaledTime = 0;
    double timeScale = 1;
    long long frameCount = 0;
};

/// The frame's time, as game code reads it.
struct Time {
    /// Seconds this frame counts on scaled time: the unscaled delta times the time scale.
    static float deltaTime();
    /// Seconds this frame took (headless: the fixed frame time), capped at kMaxDelta.
    static float unscaledDeltaTime();
    /// Seconds of scaled time since the world began.
    static float time();
    /// Seconds of real frame time since the world began.
    static float unscaledTime();
    /// The factor scaled time runs at: 1 normally, 0 frozen.
    static float timeScale();
    /// 0 freezes everything on scaled time; every per-frame moment still runs.
    static void SetTimeScale(float scale);
    /// Frames run so far (1 during the first).
    static long long frameCount();
    /// The longest frame the loop accepts, so that a stall does not throw the ball across the shaft.
    static constexpr double kMaxDelta = 1.0 / 3.0;
    /// Seconds of scaled time a physics step covers.
    static constexpr double kFixedStep = 1.0 / 60.0;
    /// Times are sums of frame deltas and carry their rounding: with this slack 30 frames of 1/60 s reach
    /// 0.5 s. Every comparison of a time against a due time allows it.
    static constexpr double kTolerance = 1e-7;
};

}  // namespace platform
