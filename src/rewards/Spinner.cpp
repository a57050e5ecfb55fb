#include "rewards/Spinner.h"

#include "platform/base/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/data/ClassWide.h"
#include "platform/data/ComponentRegistry.h"
#include "progress/GameManager.h"
#include "rewards/Needle.h"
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
constexpr int kJackpotFactor = 500;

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
    if (NumberOfSpins >= 1) Spin();
}

void Spinner::Spin() {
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
    if (NumberOfSpins <= 0) anim->SetBool("Spin", false);
}

// ---- Prizes -------------------------------------------------------------------------------------

void Spinner::PayTimesMultiplier(int factor, const platform::Ref<platform::ParticleSystem>& effect) {
    progress::GameManager& record = *progress::GameManager::Instance;
    record.Cash = platform::math::SaturatingAdd(
        record.Cash, platform::math::SaturatingMultiply(record.Multiplier, factor));
    record.Save();
    PlayOnly(effect);
    if (&effect == &rewardanimJack)
        sound::SoundManager::instance->PlayJackpotSound();
    else
        sound::SoundManager::instance->PlayRewardSound();
}

void Spinner::PlayOnly(const platform::Ref<platform::ParticleSystem>& effect) {
    for (const auto* each : {&rewardanim1, &rewardanim2, &rewardanim5, &rewardanim10, &rewardanim15,
                             &rewardanim25, &rewardanim50, &rewardanim75, &rewardanim100, &rewardanimJack}) {
        platform::ParticleSystem& system = **each;
        if (each == &effect) {
            system.Clear();
            system.Play();
        } else {
            system.Stop();
            system.Clear();
        }
    }
}

void Spinner::_0Points() {
    sound::SoundManager::instance->PlayBankruptSound();
}

void Spinner::_1Points() {
    PayTimesMultiplier(1, rewardanim1);
}

void Spinner::_2Points() {
    PayTimesMultiplier(2, rewardanim2);
}

void Spinner::_5Points() {
    PayTimesMultiplier(5, rewardanim5);
}

void Spinner::_10Points() {
    PayTimesMultiplier(10, rewardanim10);
}

void Spinner::_15Points() {
    PayTimesMultiplier(15, rewardanim15);
}

void Spinner::_25Points() {
    PayTimesMultiplier(25, rewardanim25);
}

void Spinner::_50Points() {
    PayTimesMultiplier(50, rewardanim50);
}

void Spinner::_75Points() {
    PayTimesMultiplier(75, rewardanim75);
}

void Spinner::_100Points() {
    PayTimesMultiplier(100, rewardanim100);
}

void Spinner::JackpotPoints() {
    PayTimesMultiplier(kJackpotFactor, rewardanimJack);
}

void Spinner::Bankrupt() {
    progress::GameManager& record = *progress::GameManager::Instance;
    record.Cash = std::max(0, record.Cash - record.Cash / 2);
    record.Save();
    sound::SoundManager::instance->PlayBankruptSound();
}

}  // namespace rewards
