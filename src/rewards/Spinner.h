#pragma once
// The prize wheel. It owes one spin per finished level; while one is owed it starts a spin by itself,
// speeds up to 10 degrees a frame, slows down at a rate drawn for each spin, and once at rest creeps on
// until the needle meets a segment, whose tag decides the prize: cash times the player's multiplier, as
// the prize table in Spinner.cpp says.
// Speeds are per frame on purpose: the wheel does not read the frame time.
#include "platform/core/Component.h"
#include "platform/data/FieldRange.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Animator.h"
#include "rewards/PrizeLabel.h"

namespace rewards {

class Spinner : public platform::Component {
  public:
    static inline platform::Ref<Spinner> instance;
    /// Degrees a frame taken off the speed every frame of the slow-down; drawn again for every spin.
    float reducer = 0;
    /// The wheel's speed in degrees a frame.
    float multiplier = 1;

  private:
    /// The speed has reached 10: from now on the wheel only slows down.
    bool round1 = false;

  public:
    /// At rest: the needle reads segments only now.
    bool isStoped = false;
    /// A spin is in progress.
    bool SpinWheel = false;
    /// Spins owed to the player: one per finished level.
    int NumberOfSpins = 0;
    /// Its "Spin" flag shows the wheel while true.
    platform::Ref<platform::Animator> anim;
    platform::Ref<platform::ParticleSystem> rewardanim1;
    platform::Ref<platform::ParticleSystem> rewardanim2;
    platform::Ref<platform::ParticleSystem> rewardanim5;
    platform::Ref<platform::ParticleSystem> rewardanim10;
    platform::Ref<platform::ParticleSystem> rewardanim15;
    platform::Ref<platform::ParticleSystem> rewardanim25;
    platform::Ref<platform::ParticleSystem> rewardanim50;
    platform::Ref<platform::ParticleSystem> rewardanim75;
    platform::Ref<platform::ParticleSystem> rewardanim100;
    platform::Ref<platform::ParticleSystem> rewardanimJack;
    /// Tells what a prize paid, over the wheel; none: nothing is told.
    platform::Ref<PrizeLabel> PaidLabel;

    void Awake() override;
    void Update() override;

    void AddSpin();
    /// Starts the spin owed, if any: the wheel's own delayed call.
    void StopSpinning();
    /// Lets the needle read the next spin's segment: the wheel's own delayed call.
    void StopChecking();

    /// Pays the prize of the segment the needle met, by its tag (the first of the prize table's tags it
    /// equals): cash, the save, the prize's effect alone, its sound, then what it paid on PaidLabel. False
    /// for a tag that is no prize.
    bool PayFor(const platform::SceneObject& segment);

    template <class V>
    void Fields(V& v) {
        v("reducer", reducer, platform::kFactor);
        v("multiplier", multiplier, platform::kSignedFactor);
        v("round1", round1);
        v("isStoped", isStoped);
        v("SpinWheel", SpinWheel);
        v("NumberOfSpins", NumberOfSpins);
        v("anim", anim);
        v("rewardanim1", rewardanim1);
        v("rewardanim2", rewardanim2);
        v("rewardanim5", rewardanim5);
        v("rewardanim10", rewardanim10);
        v("rewardanim15", rewardanim15);
        v("rewardanim25", rewardanim25);
        v("rewardanim50", rewardanim50);
        v("rewardanim75", rewardanim75);
        v("rewardanim100", rewardanim100);
        v("rewardanimJack", rewardanimJack);
        v("PaidLabel", PaidLabel);
    }
    template <class V>
    static void Methods(V& v) {
        v("AddSpin", &Spinner::AddSpin);
        v("StopSpinning", &Spinner::StopSpinning);
        v("StopChecking", &Spinner::StopChecking);
    }

  private:
    void Spin();
    void HideWheel();
    void Turn(float degrees);
    void UpdateSpeed();
};

}  // namespace rewards
