#include "rewards/CashUI.h"

#include <string>

#include "platform/data/ClassWide.h"
#include "platform/data/ComponentRegistry.h"
#include "progress/GameManager.h"
#include "sound/SoundManager.h"

namespace rewards {

MUMBO_COMPONENT(CashUI);
MUMBO_CLASS_WIDE("CashUI.Instance", &CashUI::Instance);

namespace {
struct Band {
    int smallestGap;
    int step;  // at most the band's smallest gap, so the counter never passes the cash
};
// Widest band first. Past a million the step stays at a tenth of the smallest gap, as below it: even the
// largest cash is caught up in about six minutes.
constexpr Band kBands[] = {{1000000, 100000}, {100000, 10000}, {10000, 1000}, {1000, 100},
                           {100, 20},         {10, 5},         {1, 1}};
}  // namespace

int CashUI::Step(int gap) {
    for (const Band& band : kBands)
        if (gap >= band.smallestGap) return band.step;
    return 0;
}

void CashUI::Start() {
    Instance = this;
    txt = gameObject().GetComponent<platform::Text>();
    Coins = progress::GameManager::Instance->Cash;
}

void CashUI::Update() {
    const int cash = progress::GameManager::Instance->Cash;
    txt->text = std::to_string(Coins);
    if (Coins < cash) {
        sound::SoundManager::instance->PlayMoneySound();
        Coins += Step(cash - Coins);
    } else {
        Coins = cash;
        sound::SoundManager::instance->StopMoneySound();
    }
}

}  // namespace rewards
