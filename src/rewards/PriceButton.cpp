#include "rewards/PriceButton.h"

#include <limits>
#include <string>

#include "platform/data/ComponentRegistry.h"
#include "progress/GameManager.h"

namespace rewards {

MUMBO_COMPONENT(PriceButton);

namespace {
constexpr int kPricePerMultiplier = 1250;

/// Whether doubling still fits the 32-bit multiplier: past that a press could not double it, so the
/// button stays off.
bool CanDouble(int multiplier) {
    return multiplier <= std::numeric_limits<int>::max() / 2;
}
}  // namespace

void PriceButton::Start() {
    btn = gameObject().GetComponentInParent<platform::Button>();
    txt = gameObject().GetComponent<platform::Text>();
}

void PriceButton::Update() {
    const progress::GameManager& record = *progress::GameManager::Instance;
    Price = platform::math::SaturatingMultiply(record.Multiplier, kPricePerMultiplier);
    txt->text = "Wheel Up " + std::to_string(Price);
    btn->interactable = record.Cash >= Price && CanDouble(record.Multiplier);
}

void PriceButton::BuyDouble() {
    progress::GameManager& record = *progress::GameManager::Instance;
    record.Multiplier = platform::math::SaturatingMultiply(record.Multiplier, 2);
    record.Save();
}

}  // namespace rewards
