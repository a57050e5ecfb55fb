#include "rewards/Spinner.h"

#include "options/PauseMenu.h"
#include "platform/base/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/data/ClassWide.h"
#include "platform/data/ComponentRegistry.h"
#include "progress/GameManager.h"
#include "rewards/Needle.h"
#include "rewards/PrizeEffects.h"
#include "sound/SoundManager.h"

namespace rewards {

MUMBO_COMPONENT(Spinner);
MUMBO_CLASS_WIDE("Spinner.instance", &Spinner::instance);

namespace {
constexpr float kGentlestSlowDown = 0.05f;  // degrees a frame, every frame of the slow-down
constexpr float kSteepestSlowDown = 0.2f;
constexpr float kTopSpeed = 10;  // degrees a frame
constexpr float kSpeedUp = 0.1f;
/// Once at rest the speed is held below 0 and the wheel creeps on at -5 times it: 0.2 degrees a frame.
constexpr float kCreep = -0.04f;
constexpr float kCreepTurnPerSpeed = -5;
constexpr double kStartDelay = 0.5;
constexpr double kReleaseNeedleDelay = 0.001;
constexpr double kHideDelay = 3;

float DrawReducer() {
    return platform::Random::Range(kGentlestSlowDown, kSteepestSlowDown);
}
}  // namespace

void Spinner::Awake() {
    instance = this;
    reducer = DrawReducer();
    SpinWheel = false;
    NumberOfSpins = 0;
}

void Spinner::Update() {
    // Under the pause panel the wheel stands still and quiet with the rest of the run (its speeds are
    // per frame, so it would turn on by itself).
    if (options::PauseMenu::Holds()) return sound::SoundManager::instance->StopWheelSound();
    if (!SpinWheel) {
        // Every idle frame with a spin owed asks again; the calls pile up and each restarts the spin.
        if (NumberOfSpins >= 1) Invoke(&Spinner::StopSpinning, kStartDelay);
        sound::SoundManager::instance->StopWheelSound();
        return;
    }
    sound::SoundManager::instance->PlayWheelSound();
    if (multiplier > 0) {
        Turn(multiplier);
        anim->SetBool("Spin", true);
    } else {
        isStoped = true;
        Needle& needle = *Needle::instance;
        needle.Check = true;
        if (needle.Stopped) {
            Invoke(&Spinner::StopChecking, kReleaseNeedleDelay);
            NumberOfSpins -= 1;
            Invoke(&Spinner::HideWheel, kHideDelay);
            SpinWheel = false;
        } else {
            multiplier = kCreep;
            Turn(multiplier * kCreepTurnPerSpeed);
        }
    }
    UpdateSpeed();
}

void Spinner::Turn(float degrees) {
    transform().localRotation += degrees;
}

void Spinner::UpdateSpeed() {
    // round1 latches the slow-down: without it, the first reduction below 10 would start the
    // speeding up again. From 1, at 0.1 a frame, the top takes about 90 frames; a reducer of 0.1
    // then needs about 100 to stop.
    if (multiplier < kTopSpeed && !round1) {
        multiplier += kSpeedUp;
    } else {
        round1 = true;
        if (multiplier > 0) multiplier -= reducer;
    }
}

void Spinner::AddSpin() {
    NumberOfSpins += 1;
}

void Spinner::StopSpinning() {
    // The count is read again when the delayed call lands, so a call that finds nothing owed does
    // nothing.
    if (NumberOfSpins >= 1) Spin();
}

void Spinner::Spin() {
    // Must be above 0, or Update would treat the new spin as already at rest.
    multiplier = 1;
    reducer = DrawReducer();
    round1 = false;
    isStoped = false;
    SpinWheel = true;
}

void Spinner::StopChecking() {
    Needle::instance->Stopped = false;
}

void Spinner::HideWheel() {
    // Checked when the delay ends, so the wheel stays shown if another spin is owed by then.
    if (NumberOfSpins <= 0) anim->SetBool("Spin", false);
}

// ---- Prizes -------------------------------------------------------------------------------------

namespace {
enum class Cash { TimesMultiplier, Nothing, Halved };

struct Prize {
    const char* tag;
    Cash cash;
    int factor;                                                // of the multiplier, when it pays
    platform::Ref<platform::ParticleSystem> Spinner::*effect;  // played alone; nullptr: none is touched
    void (sound::SoundManager::*sound)();
};

// Compared in this order; the first equal tag pays.
constexpr Prize kPrizes[] = {
    {"1", Cash::TimesMultiplier, 1, &Spinner::rewardanim1, &sound::SoundManager::PlayRewardSound},
    {"2", Cash::TimesMultiplier, 2, &Spinner::rewardanim2, &sound::SoundManager::PlayRewardSound},
    {"5", Cash::TimesMultiplier, 5, &Spinner::rewardanim5, &sound::SoundManager::PlayRewardSound},
    {"10", Cash::TimesMultiplier, 10, &Spinner::rewardanim10, &sound::SoundManager::PlayRewardSound},
    {"15", Cash::TimesMultiplier, 15, &Spinner::rewardanim15, &sound::SoundManager::PlayRewardSound},
    {"25", Cash::TimesMultiplier, 25, &Spinner::rewardanim25, &sound::SoundManager::PlayRewardSound},
    {"50", Cash::TimesMultiplier, 50, &Spinner::rewardanim50, &sound::SoundManager::PlayRewardSound},
    {"75", Cash::TimesMultiplier, 75, &Spinner::rewardanim75, &sound::SoundManager::PlayRewardSound},
    {"100", Cash::TimesMultiplier, 100, &Spinner::rewardanim100, &sound::SoundManager::PlayRewardSound},
    {"0", Cash::Nothing, 0, nullptr, &sound::SoundManager::PlayBankruptSound},
    {"Jackpot", Cash::TimesMultiplier, 500, &Spinner::rewardanimJack, &sound::SoundManager::PlayJackpotSound},
    {"Bankrupt", Cash::Halved, 0, nullptr, &sound::SoundManager::PlayBankruptSound},
};

void PayCash(const Prize& prize) {
    progress::GameManager& record = *progress::GameManager::Instance;
    switch (prize.cash) {
        case Cash::Nothing:
            return;  // and no save
        case Cash::TimesMultiplier:
            record.Cash = platform::math::SaturatingAdd(
                record.Cash, platform::math::SaturatingMultiply(record.Multiplier, prize.factor));
            break;
        case Cash::Halved:
            record.Cash = std::max(0, record.Cash - record.Cash / 2);
            break;
    }
    record.Save();
}
}  // namespace

bool Spinner::PayFor(const platform::SceneObject& segment) {
    for (const Prize& prize : kPrizes) {
        if (!segment.CompareTag(prize.tag)) continue;
        const int before = progress::GameManager::Instance->Cash;
        PayCash(prize);
        if (prize.effect) PlayOnly(*this, kPrizes, this->*prize.effect);
        sound::SoundManager& hub = *sound::SoundManager::instance;
        (hub.*prize.sound)();
        if (PaidLabel) PaidLabel->Show(before, progress::GameManager::Instance->Cash);
        return true;
    }
    return false;
}

}  // namespace rewards
