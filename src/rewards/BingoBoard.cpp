#include "rewards/BingoBoard.h"

#include "platform/base/Random.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/data/ClassWide.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/ui/Animator.h"
#include "progress/GameManager.h"
#include "rewards/FeedbackText.h"
#include "rewards/LuckyImage.h"
#include "rewards/PrizeEffects.h"
#include "sound/SoundManager.h"

namespace rewards {

MUMBO_COMPONENT(BingoBoard);
MUMBO_CLASS_WIDE("BingoBoard.Instance", &BingoBoard::Instance);

namespace {

constexpr float kCycle = 0.3f;  // seconds of scaled time a panel stays lit
constexpr double kPause = 2;    // seconds the board stands on a paid panel

/// The board's prizes are flat: the multiplier only raises the wheel's.
struct Payout {
    const char* tag;
    int amount;
    platform::Ref<platform::ParticleSystem> BingoBoard::*effect;
    void (sound::SoundManager::*sound)();
    const char* feedback;
};
constexpr Payout kPayouts[] = {
    {"15", 15, &BingoBoard::_15Coins, &sound::SoundManager::PlayRewardSound, "+15"},
    {"25", 25, &BingoBoard::_25Coins, &sound::SoundManager::PlayRewardSound, "+25"},
    {"100", 100, &BingoBoard::_100Coins, &sound::SoundManager::PlayRewardSound, "+100"},
    {"150", 150, &BingoBoard::_150Coins, &sound::SoundManager::PlayRewardSound, "+150"},
    {"250", 250, &BingoBoard::_250Coins, &sound::SoundManager::PlayRewardSound, "+250"},
    {"Jackpot", 500, &BingoBoard::jackpotCoins, &sound::SoundManager::PlayJackpotSound, "Jackpot!"},
};

}  // namespace

void BingoBoard::Start() {
    Instance = this;
    Activated = true;
    Stopped = false;
    timer = 0;
}

void BingoBoard::Update() {
    if (Activated && !Stopped) {
        timer += platform::Time::deltaTime();
        if (timer > kCycle) {
            SelectRandomPanel();
            timer = 0;
        }
    }
    // Every stopped frame asks again; the first call resumes the board, the rest find it cycling.
    if (Stopped) Invoke(&BingoBoard::Activate, kPause);
}

void BingoBoard::Activate() {
    Activated = true;
    Stopped = false;
}

void BingoBoard::SelectRandomPanel() {
    if (Stopped || panels.empty()) return;
    for (const auto& panel : panels) panel->RequireComponent<LuckyImage>().OffImage();
    const int count = static_cast<int>(panels.size());
    // A lone panel is all there is to draw: it is lit every time.
    do {
        Rand = platform::Random::Range(0, count);
    } while (count > 1 && Rand == LastPanel);
    LastPanel = Rand;
    panels[static_cast<size_t>(Rand)]->RequireComponent<LuckyImage>().OnImage();
    Activated = true;
}

void BingoBoard::StopBingo() {
    CancelInvoke(&BingoBoard::Activate);
    Activated = false;
    Stopped = true;
    if (panels.empty()) return;  // nothing lit, nothing to pay
    platform::SceneObject& panel = *panels[static_cast<size_t>(Rand)];
    panel.RequireComponent<platform::Animator>().Play("IdleBlink");
    panel.transform.SetAsLastSibling();  // drawn over its neighbours while it blinks
    Pay(panel);
}

void BingoBoard::Pay(const platform::SceneObject& panel) {
    progress::GameManager& record = *progress::GameManager::Instance;
    for (const Payout& payout : kPayouts) {
        if (!panel.CompareTag(payout.tag)) continue;
        record.Cash = platform::math::SaturatingAdd(record.Cash, payout.amount);
        record.Save();
        sound::SoundManager& hub = *sound::SoundManager::instance;
        (hub.*payout.sound)();
        PlayOnly(*this, kPayouts, this->*payout.effect);
        FeedbackText::instance->ShowFeedback(payout.feedback);
        return;
    }
    if (panel.CompareTag("Bankrupt")) {
        record.Cash -= record.Cash / 4;
        record.Save();
        sound::SoundManager::instance->PlayBankruptSound();
        FeedbackText::instance->ShowFeedback("Bankrupt");
    }
    // Any other tag blinks and pays nothing.
}

}  // namespace rewards
