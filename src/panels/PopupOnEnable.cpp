#include "panels/PopupOnEnable.h"

#include "platform/data/ComponentRegistry.h"

namespace panels {

MUMBO_COMPONENT(PopupOnEnable);

void PopupOnEnable::OnEnable() {
    using platform::UpdateType;
    transform().localScale = platform::Vector3{};
    seq = platform::tween::NewSequence();
    // The steps only move when the sequence moves them, and the sequence ignores the time scale.
    seq.Append(platform::tween::Scale(transform(), 1.2f, 0.4f).SetUpdate(UpdateType::Manual));
    seq.Append(platform::tween::Scale(transform(), 1.0f, 0.2f).SetUpdate(UpdateType::Manual));
    seq.SetUpdate(UpdateType::Independent);
}

}  // namespace panels
