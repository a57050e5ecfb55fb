#pragma once
// The two players of the playability report. The looking player reads the ball and the hazards every frame
// and taps so that no hazard it can see coming meets the ball within the next moments; the blind player taps
// on a fixed beat, whatever comes.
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

/// Looks ahead over a handful of tapping plans, with the ball's fall and the hazards' straight paths, and
/// takes the first step of the plan that goes deepest without a contact (or meets one latest).
class LookingPlayer : public Player {
  public:
    bool FingerDown(const Sight& sight) override;

    /// A plan: the moments, in seconds from now, at which it taps.
    using Plan = std::vector<double>;
    struct Outcome {
        double contactAt;  // seconds until the first contact, or the horizon when there is none
        float endHeight;
    };
    /// Where the ball goes under a plan and whether a hazard meets it within the horizon.
    static Outcome Foresee(const Sight& sight, const Plan& plan);
    /// The same, over the hazards given (those near enough to matter).
    static Outcome Foresee(const Sight& sight, const Plan& plan, const std::vector<Sight::Body>& hazards);

    static constexpr double kHorizon = 2.2;

  private:
    bool wasDown_ = false;
};

}  // namespace playtest
