#include "rewards/Needle.h"

#include "platform/core/SceneObject.h"
#include "platform/data/ClassWide.h"
#include "platform/data/ComponentRegistry.h"
#include "rewards/Spinner.h"

namespace rewards {

MUMBO_COMPONENT(Needle);
MUMBO_CLASS_WIDE("Needle.instance", &Needle::instance);

namespace {
struct Prize {
    const char* tag;
    void (Spinner::*pay)();
};
// Compared in this order; the first equal tag pays.
constexpr Prize kPrizes[] = {
    {"1", &Spinner::_1Points},
    {"2", &Spinner::_2Points},
    {"5", &Spinner::_5Points},
    {"10", &Spinner::_10Points},
    {"15", &Spinner::_15Points},
    {"25", &Spinner::_25Points},
    {"50", &Spinner::_50Points},
    {"75", &Spinner::_75Points},
    {"100", &Spinner::_100Points},
    {"0", &Spinner::_0Points},
    {"Jackpot", &Spinner::JackpotPoints},
    {"Bankrupt", &Spinner::Bankrupt},
};
}  // namespace

void Needle::Awake() {
    instance = this;
    Check = false;
}

void Needle::OnTriggerEnter2D(platform::SceneObject& other) {
    Spinner& wheel = *Spinner::instance;
    if (!wheel.isStoped || !Check) return;
    for (const Prize& prize : kPrizes) {
        if (other.CompareTag(prize.tag)) {
            (wheel.*prize.pay)();
            break;
        }
    }
    // Whatever it met, this spin is read: an untagged object ends it without a prize.
    Stopped = true;
    Check = false;
}

void Needle::CheckScore() {
    Check = true;
}

}  // namespace rewards
