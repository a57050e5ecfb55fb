/*
 * Follows the source's state by polling each frame; a missing source counts as inactive.
 */
#include "interface/ShowWithObject.h"

#include "platform/core/ComponentRegistry.h"

namespace ui {

MUMBO_COMPONENT(ShowWithObject);

void ShowWithObject::Update() {
    if (!Panel) return;
    const bool show = Source && Source->activeInHierarchy();
    // Compares the panel's own flag, since under a hidden parent the hierarchy state would stay
    // false and repeat the call.
    if (Panel->activeSelf() != show) Panel->SetActive(show);
}

}  // namespace ui
