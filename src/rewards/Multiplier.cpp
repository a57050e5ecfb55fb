#include "rewards/Multiplier.h"

#include <cstdio>

#include "platform/data/ComponentRegistry.h"
#include "progress/GameManager.h"

namespace rewards {

MUMBO_COMPONENT(Multiplier);

void Multiplier::Awake() {
    txt = gameObject().GetComponent<platform::Text>();
}

void Multiplier::Update() {
    // Formatted rather than "x" + number: that string operation trips a false overlap warning in GCC 12.
    char label[16];
    std::snprintf(label, sizeof label, "x%d", progress::GameManager::Instance->Multiplier);
    txt->text = label;
}

}  // namespace rewards
