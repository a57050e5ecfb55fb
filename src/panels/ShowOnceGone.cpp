/*
 * Shows its objects while the awaited one is unset or inactive in the hierarchy, and hides them
 * otherwise.
 */
#include "panels/ShowOnceGone.h"

#include "platform/data/ComponentRegistry.h"

namespace panels {

MUMBO_COMPONENT(ShowOnceGone);

void ShowOnceGone::OnEnable() {
    // Decides at once on enabling instead of waiting for the next frame's check.
    Update();
}

void ShowOnceGone::Update() {
    const bool show = !Gone || !Gone->activeInHierarchy();
    // Touches only objects whose own state differs, so an unchanged frame makes no SetActive
    // calls.
    for (const auto& o : Show)
        if (o && o->activeSelf() != show) o->SetActive(show);
}

}  // namespace panels
