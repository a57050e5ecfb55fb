#include "playtest/Players.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace playtest {

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr float kTapsIgnoredAbove = 5;  // the ball ignores taps this far above its lowest point
constexpr float kPulse = 1.2f;          // hazards swell by up to a fifth
constexpr float kMargin = 0.1f;         // room for what the straight paths leave out
constexpr float kGrowth = 0.023f;       // a tap grows the ball's radius by about this much
constexpr float kLookAround = 16;       // hazards farther than this from the ball are not considered
constexpr float kTapCost = 0.6f;  // every tap grows the ball: a plan pays this many units of depth a tap
// A hazard's speed is judged from where it was seen about this long before, and not from longer ago.
constexpr double kJudgeOver = 0.1;
constexpr double kJudgeAtMost = 0.4;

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

bool IdlePlayer::FingerDown(const Sight& sight) {
    if (sight.timeStands) return Tap(wasDown_, true);
    const bool arm = !armed_ && sight.time >= kArmAt;
    armed_ = armed_ || arm;
    return Tap(wasDown_, arm);
}

bool BlindPlayer::FingerDown(const Sight& sight) {
    if (sight.timeStands) return Tap(wasDown_, true);  // a pause band waits for a release
    bool wanted = false;
    if (sight.time >= nextTap_) {
        wanted = true;
        nextTap_ += cadence_;
    }
    return Tap(wasDown_, wanted);
}

LookingPlayer::LookingPlayer(Limits limits, std::uint64_t seed) : limits_(limits), random_(seed) {
    delay_ = limits_.reaction;
}

LookingPlayer::Outcome LookingPlayer::Foresee(const Sight& sight, const Plan& plan, double horizon) {
    return Foresee(sight, plan, HazardsAround(sight), horizon);
}

LookingPlayer::Outcome LookingPlayer::Foresee(const Sight& sight, const Plan& plan,
                                              const std::vector<Sight::Body>& hazards, double horizon,
                                              double from) {
    float y = sight.ball.position.y;
    float vy = sight.armed ? sight.ball.velocity.y : 0;
    float lowest = sight.lowest;
    bool armed = sight.armed;
    size_t nextTap = 0;
    float radius = sight.ball.radius;
    for (double t = 0; t < horizon; t += kStep) {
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
        if (t + 1e-9 < from) continue;  // what comes before then is beyond the player's reach
        const float time = static_cast<float>(t + kStep);
        for (const Sight::Body& h : hazards) {
            const float dx = h.position.x + h.velocity.x * time - sight.ball.position.x;
            const float dy = h.position.y + h.velocity.y * time - y;
            const float reach = radius + h.radius * kPulse + kMargin;
            if (dx * dx + dy * dy < reach * reach) return {t, y};
        }
    }
    return {horizon, y};
}

bool LookingPlayer::FingerDown(const Sight& sight) {
    if (sight.timeStands) return Tap(wasDown_, true);
    const bool down = Tap(wasDown_, Decide(sight));
    if (down) {
        taps_.push_back(sight.time);
        if (taps_.size() > 64) taps_.erase(taps_.begin());
        std::normal_distribution<double> scatter(limits_.reaction, limits_.reactionScatter);
        delay_ = limits_.reactionScatter > 0 ? std::max(0.0, scatter(random_)) : limits_.reaction;
    }
    return down;
}

bool LookingPlayer::Perceive(double now, Sight& seen) const {
    for (auto it = memory_.rbegin(); it != memory_.rend(); ++it) {
        if (it->time > now - delay_ + 1e-9) continue;
        seen = *it;
        if (limits_.estimatesSpeeds)
            for (Sight::Body& h : seen.hazards) h.velocity = EstimatedVelocity(h, seen.time);
        return true;
    }
    return false;
}

platform::Vector2 LookingPlayer::EstimatedVelocity(const Sight::Body& hazard, double at) const {
    for (auto it = memory_.rbegin(); it != memory_.rend(); ++it) {
        if (it->time > at - kJudgeOver + 1e-9) continue;
        if (it->time < at - kJudgeAtMost) break;
        for (const Sight::Body& before : it->hazards)
            if (before.id == hazard.id)
                return (hazard.position - before.position) * static_cast<float>(1 / (at - it->time));
    }
    return {0, 0};  // just come into view: it seems to stand still
}

bool LookingPlayer::Decide(const Sight& now) {
    memory_.push_back(now);
    if (limits_.viewOnly)
        std::erase_if(memory_.back().hazards, [](const Sight::Body& h) { return !h.inSight; });
    const double keep = limits_.reaction + 4 * limits_.reactionScatter + kJudgeAtMost;
    while (memory_.size() > 1 && memory_.front().time < now.time - keep) memory_.pop_front();
    if (!taps_.empty() && now.time - taps_.back() < limits_.tapGap - 1e-9) return false;
    Sight seen;
    if (!Perceive(now.time, seen)) return false;
    // A practised player allows for its own reaction: it knows which taps are on their way since that
    // sight, and its plans start from the moment the finger can land.
    const double lag = now.time - seen.time;
    Plan made;
    for (double t : taps_)
        if (t >= seen.time - 1e-9) made.push_back(t - seen.time);
    const std::vector<Sight::Body> hazards = limits_.viewOnly ? seen.hazards : HazardsAround(seen);
    const Plan* best = nullptr;
    Outcome bestOutcome{-1, 0};
    for (const Plan& plan : Plans()) {
        Plan whole = made;
        for (double t : plan) whole.push_back(t + lag);
        const Outcome o = Foresee(seen, whole, hazards, kHorizon + lag, lag);
        const bool safer = o.contactAt > bestOutcome.contactAt + 1e-6;
        const bool asSafeAndDeeper = best && std::abs(o.contactAt - bestOutcome.contactAt) <= 1e-6 &&
                                     Cost(o, plan) < Cost(bestOutcome, *best);
        if (!best || safer || asSafeAndDeeper) {
            best = &plan;
            bestOutcome = o;
        }
    }
    const bool tapNow = !best->empty() && best->front() == 0;
    return tapNow && (seen.armed || now.time > 0.3);
}

}  // namespace playtest
