#pragma once
// The players of the playability report. The looking player reads the ball and the hazards and taps so that
// no hazard it can see coming meets the ball within the next moments; held to a person's limits it sees only
// the screen, reacts a quarter of a second late and cannot drum. The blind player taps on a fixed beat,
// whatever comes, and the idle player lets the ball fall.
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include "playtest/Playthrough.h"

namespace playtest {

/// Taps every `cadence` seconds from the start of the run, the first tap arming the ball.
class BlindPlayer : public Player {
  public:
    explicit BlindPlayer(double cadence) : cadence_(cadence) {}
    bool FingerDown(const Sight& sight) override;

  private:
    double cadence_;
    double nextTap_ = kFirstTap;
    bool wasDown_ = false;
    static constexpr double kFirstTap = 0.5;
};

/// Arms the ball and never taps again; it only lets go where a pause band waits for that.
class IdlePlayer : public Player {
  public:
    bool FingerDown(const Sight& sight) override;

  private:
    bool armed_ = false;
    bool wasDown_ = false;
    static constexpr double kArmAt = 0.5;
};

/// What holds a looking player back. The defaults are a person's; `Instant()` is a machine's.
struct Limits {
    /// Sees only hazards within the camera's view and not under opaque interface.
    bool viewOnly = true;
    /// Seconds from seeing something to the finger landing, and the spread of that delay.
    double reaction = 0.25;
    double reactionScatter = 0.03;
    /// The shortest time between two taps.
    double tapGap = 0.15;
    /// Judges a hazard's speed from where it was seen a moment before, rather than reading it.
    bool estimatesSpeeds = true;

    static Limits Human() { return {}; }
    static Limits Instant() { return {false, 0, 0, 0, false}; }
};

/// Looks ahead over a handful of tapping plans, with the ball's fall and the hazards' straight paths, and
/// takes the first step of the plan that goes deepest without a contact (or meets one latest).
class LookingPlayer : public Player {
  public:
    explicit LookingPlayer(Limits limits = Limits::Instant(), std::uint64_t seed = 1);
    bool FingerDown(const Sight& sight) override;

    /// A plan: the moments, in seconds from the sight, at which it taps.
    using Plan = std::vector<double>;
    struct Outcome {
        double contactAt;  // seconds until the first contact, or the horizon when there is none
        float endHeight;
    };
    /// Where the ball goes under a plan and whether a hazard meets it within `horizon` seconds.
    static Outcome Foresee(const Sight& sight, const Plan& plan, double horizon = kHorizon);
    /// The same, over the hazards given (those near enough to matter), counting only the contacts from
    /// `from` seconds on (those before it can no longer be helped).
    static Outcome Foresee(const Sight& sight, const Plan& plan, const std::vector<Sight::Body>& hazards,
                           double horizon = kHorizon, double from = 0);

    static constexpr double kHorizon = 2.2;

  private:
    /// The sight the player acts on now: the latest one old enough, with the hazards it could see and the
    /// speeds it makes of them. False while nothing is old enough yet.
    bool Perceive(double now, Sight& seen) const;
    platform::Vector2 EstimatedVelocity(const Sight::Body& hazard, double at) const;
    bool Decide(const Sight& now);

    Limits limits_;
    std::mt19937_64 random_;
    std::deque<Sight> memory_;  // what it saw, oldest first
    std::vector<double> taps_;  // when it tapped, recent ones
    double delay_ = 0;          // the reaction time of the next tap
    bool wasDown_ = false;
};

}  // namespace playtest
