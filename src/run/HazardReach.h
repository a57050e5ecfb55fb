#pragma once
// Where a hazard ball can still matter to the run: the places the ball can reach from now on and what the
// camera can show from now on. A hazard outside them for good (past a side and moving away, or above both)
// can never meet the ball nor be seen again.
#include <optional>

#include "platform/core/Math.h"

namespace run {

struct HazardReach {
    /// The band, in x, that the ball and the view can cover from now on.
    float left = 0;
    float right = 0;
    /// Nothing above this can ever meet the ball or come into view.
    float top = 0;

    /// The reach as of this frame (worked out once a frame), or nothing when the scene has no ball or no
    /// camera to go by.
    static std::optional<HazardReach> Now();

    /// Whether a hazard at `at`, going at `velocity` in a straight line, whose shape or picture reaches
    /// `extent` from its centre, can still meet the ball or be seen.
    bool Holds(platform::Vector3 at, platform::Vector2 velocity, float extent) const;
};

}  // namespace run
