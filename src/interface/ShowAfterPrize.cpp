/*
 * Once Finished is active, waits until the wheel has owed a spin and then owes none, and shows
 * Panel a single time after Delay.
 */
#include "interface/ShowAfterPrize.h"

#include "platform/core/ComponentRegistry.h"
#include "rewards/Spinner.h"

namespace ui {

MUMBO_COMPONENT(ShowAfterPrize);

void ShowAfterPrize::Update() {
    if (paid || !Finished->activeInHierarchy()) return;
    for (const auto& hint : Hide)
        if (hint->activeSelf()) hint->SetActive(false);
    const rewards::Spinner& wheel = *rewards::Spinner::instance;
    const bool owing = wheel.NumberOfSpins > 0 || wheel.SpinWheel;
    // A debt must be seen first: before any spin is granted, owing is false and would otherwise
    // pass for paid.
    if (!owed) {
        owed = owing;
        return;
    }
    if (owing) return;
    paid = true;
    Invoke(&ShowAfterPrize::ShowPanel, Delay);
}

void ShowAfterPrize::ShowPanel() {
    Panel->SetActive(true);
}

}  // namespace ui
