#pragma once
// The world's tween facility: advances the tweens in the frame's tween phase, first those on scaled time,
// then those on real time, then runs the completion callbacks they reached. Game code uses Tween.h; the
// runners install this with the other facilities, and a world that has none gets one on first use.
#include <memory>

#include "platform/core/Systems.h"
#include "platform/tween/TweenCore.h"

namespace platform {

class TweenSystem : public WorldSystem {
  public:
    static constexpr int kDefaultTweens = 500;
    static constexpr int kDefaultSequences = 50;

    explicit TweenSystem(const SystemOptions& options = {});

    /// The tween system of `world`, installed on first use if the world has none.
    static TweenSystem& Of(World& world);

    Phase phase() const override { return Phase::Tweens; }
    void Run(World& world) override;
    /// Tweens tied to no object end with the scene: their getters and setters may point into it.
    void OnSceneUnloaded(World& world) override;

    /// Advances the top-level tweens set to manual updating by `seconds`, then runs their callbacks.
    void ManualUpdate(double seconds);
    /// Makes room for this many tweens and sequences at once; beyond that the pools grow.
    void SetCapacity(int tweens, int sequences);
    /// Kills every tween whose target is `target` (see Tween::Kill); how many.
    int Kill(const void* target, bool complete = false);
    /// Kills every tween of the world; how many.
    int KillAll(bool complete = false);
    /// Whether an active tween has this target.
    bool IsTweening(const void* target) const;

    /// The pool that owns the world's tweens and sequences.
    const std::shared_ptr<detail::TweenPool>& pool() const { return pool_; }

  private:
    std::shared_ptr<detail::TweenPool> pool_;
    detail::TweenEvents events_;  // kept between frames so that callbacks cost no allocation
};

}  // namespace platform
