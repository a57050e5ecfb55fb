#include "run/HazardReach.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderContext.h"
#include "run/CameraFollow.h"
#include "run/MainBall.h"

namespace run {

namespace {

// The ball moves only up and down. The camera eases towards it (never past it) and shakes by at most a
// unit: from now on it stands between where it is and wherever the ball can go, give or take the shake.
HazardReach Measure(const MainBall& ball, const platform::Camera& camera) {
    const platform::Vector3 b = ball.transform().position();
    const platform::Vector3 c = camera.transform().position();
    const float halfHeight = camera.orthographicSize + CameraFollow::kShakeStrength;
    const float halfWidth = camera.orthographicSize * platform::Letterbox::kReferenceWidth /
                                platform::Letterbox::kReferenceHeight +
                            CameraFollow::kShakeStrength;
    const float radius = ball.LargestRadius();
    const float highest = ball.HighestReach();
    HazardReach r;
    r.left = std::min(std::min(c.x, b.x) - halfWidth, b.x - radius);
    r.right = std::max(std::max(c.x, b.x) + halfWidth, b.x + radius);
    r.top = std::max(std::max(c.y, highest) + halfHeight, highest + radius);
    return r;
}

}  // namespace

std::optional<HazardReach> HazardReach::Now() {
    MainBall* ball = MainBall::instance.Get();
    const platform::Camera* camera = platform::Camera::main.Get();
    if (!ball || !camera) return std::nullopt;
    // Kept by the ball, which lives as long as its scene and its world.
    MainBall::ReachOfThisFrame& kept = ball->hazardReach_;
    const long long frame = ball->gameObject().world().frameCount();
    if (kept.frame != frame) kept = {frame, Measure(*ball, *camera)};
    return kept.reach;
}

bool HazardReach::Holds(platform::Vector3 at, platform::Vector2 velocity, float extent) const {
    const bool goneRight = at.x - extent > right && velocity.x > 0;
    const bool goneLeft = at.x + extent < left && velocity.x < 0;
    return !goneRight && !goneLeft && at.y - extent <= top;
}

}  // namespace run
