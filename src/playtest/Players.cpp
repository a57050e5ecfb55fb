#include "playtest/Players.h"

#include <algorithm>
#include <cmath>

namespace playtest {

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr float kTapsIgnoredAbove = 5;  // the ball ignores taps this far above its lowest point
constexpr float kPulse = 1.2f;          // hazards swell by up to a fifth
constexpr float kMargin = 0.1f;         // room for what the straight paths leave out
constexpr float kGrowth = 0.023f;       // a tap grows the ball's radius by about this much
constexpr float kLookAround = 16;       // hazards farther than this from the ball are not considered
constexpr float kTapCost = 0.6f;  // every tap grows the ball: a plan pays this many units of depth a tap

/// A tap that lifts a finger first: down on one frame, up on the next.
bool Tap(bool& wasDown, bool wanted) {
    const bool down = wanted && !wasDown;
    wasDown = down;
    return down;
}

std::vector<Sight::Body> HazardsAround(const Sight& sight) {
    std::vector<Sight::Body> near;
    for (const Sight::Body& h : sight.hazards)
        if (std::abs(h.position.y - sight.ball.position.y) < kLookAround) near.push_back(h);
    return near;
}

const std::vector<LookingPlayer::Plan>& Plans() {
    // Falling free; one hop now or a little later; a hop now and another later; hovering on three beats,
    // at once or after a moment.
    static const std::vector<LookingPlayer::Plan> plans = [] {
        std::vector<LookingPlayer::Plan> all{{}};
        for (double at : {0.0, 0.25, 0.5, 0.8, 1.1}) all.push_back({at});
        for (double then : {0.4, 0.7, 1.0}) all.push_back({0, then});
        for (double wait : {0.0, 0.2, 0.45}) {
            for (double beat : {0.35, 0.5, 0.65}) {
                LookingPlayer::Plan p;
                for (double t = wait; t < LookingPlayer::kHorizon; t += beat) p.push_back(t);
                all.push_back(p);
            }
        }
        return all;
    }();
    return plans;
}

/// Lower is better: where the plan leaves the ball, and how much it grows on the way.
float Cost(const LookingPlayer::Outcome& o, const LookingPlayer::Plan& plan) {
    return o.endHeight + kTapCost * static_cast<float>(plan.size());
}

}  // namespace

bool BlindPlayer::FingerDown(const Sight& sight) {
    if (sight.timeStands) return Tap(wasDown_, true);  // a pause band waits for a release
    bool wanted = false;
    if (sight.time >= nextTap_) {
        wanted = true;
        nextTap_ += cadence_;
    }
    return Tap(wasDown_, wanted);
}

LookingPlayer::Outcome LookingPlayer::Foresee(const Sight& sight, const Plan& plan) {
    return Foresee(sight, plan, HazardsAround(sight));
}

LookingPlayer::Outcome LookingPlayer::Foresee(const Sight& sight, const Plan& plan,
                                              const std::vector<Sight::Body>& hazards) {
    float y = sight.ball.position.y;
    float vy = sight.armed ? sight.ball.velocity.y : 0;
    float lowest = sight.lowest;
    bool armed = sight.armed;
    size_t nextTap = 0;
    float radius = sight.ball.radius;
    for (double t = 0; t < kHorizon; t += kStep) {
        if (nextTap < plan.size() && plan[nextTap] <= t + 1e-9) {
            ++nextTap;
            if (!armed) {
                armed = true;
                vy = 0;
            } else if (y - lowest <= kTapsIgnoredAbove) {
                vy = sight.jumpSpeed;
                radius += kGrowth;
            }
        }
        if (armed) {
            vy += static_cast<float>(kStep) * sight.gravity;
            vy *= 1 / (1 + static_cast<float>(kStep) * sight.drag);
            y += static_cast<float>(kStep) * vy;
            lowest = std::min(lowest, y);
        }
        const float time = static_cast<float>(t + kStep);
        for (const Sight::Body& h : hazards) {
            const float dx = h.position.x + h.velocity.x * time - sight.ball.position.x;
            const float dy = h.position.y + h.velocity.y * time - y;
            const float reach = radius + h.radius * kPulse + kMargin;
            if (dx * dx + dy * dy < reach * reach) return {t, y};
        }
    }
    return {kHorizon, y};
}

bool LookingPlayer::FingerDown(const Sight& sight) {
    if (sight.timeStands) return Tap(wasDown_, true);
    const std::vector<Sight::Body> near = HazardsAround(sight);
    const Plan* best = nullptr;
    Outcome bestOutcome{-1, 0};
    for (const Plan& plan : Plans()) {
        const Outcome o = Foresee(sight, plan, near);
        const bool safer = o.contactAt > bestOutcome.contactAt + 1e-6;
        const bool asSafeAndDeeper = best && std::abs(o.contactAt - bestOutcome.contactAt) <= 1e-6 &&
                                     Cost(o, plan) < Cost(bestOutcome, *best);
        if (!best || safer || asSafeAndDeeper) {
            best = &plan;
            bestOutcome = o;
        }
    }
    const bool tapNow = !best->empty() && best->front() == 0;
    return Tap(wasDown_, tapNow && (sight.armed || sight.time > 0.3));
}

}  // namespace playtest
