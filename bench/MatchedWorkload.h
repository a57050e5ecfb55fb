#pragma once
// The endless descent rebuilt in code on the engine alone, value for value the workload of the peer
// engines' scripts (bench/peers/): launchers on both wall lines firing hazard balls across the shaft, the
// hazards pulsing with the hammer size and hurried along, the ball hopping on a tap every half second.
// It reads no designer data, so its cost stays comparable however the game's own values change.
#include <memory>
#include <vector>

#include "platform/core/World.h"

namespace bench {

struct MatchedWorkload {
    static constexpr int kDefaultHazards = 55;
    static constexpr int kTapEvery = 30;      // frames
    static constexpr int kRightVolley = 250;  // frame the right-hand launchers fire on their timer
    static constexpr double kFrame = 1.0 / 60;

    /// Every system installed headless, as the game runs; `hazards` launchers, half on each wall. With
    /// `hopping` off the ball only takes the arming tap and falls through the shaft, meeting hazards.
    explicit MatchedWorkload(int hazards = kDefaultHazards, bool hopping = true);
    ~MatchedWorkload();

    /// One frame, with the tap the workload gives on every 30th.
    void RunFrame();
    /// Runs frames until both volleys are out and every hazard pulses.
    void RunUntilAllFired();

    platform::World world;
    int frame = 0;
    int hazardCount = 0;
    bool hopping = true;
    /// Frames on which the ball met a hazard, in order.
    std::vector<int> hits;
};

}  // namespace bench
