#include "panels/ShowAfterPrize.h"

#include "platform/data/ComponentRegistry.h"
#include "rewards/Spinner.h"

namespace panels {

MUMBO_COMPONENT(ShowAfterPrize);

// The hints stay hidden for the rest of the scene: whatever brings one back after the finish (the pause
// button after a resume) is put away again.
void ShowAfterPrize::Update() {
    const bool finished = Finished->activeInHierarchy();
    HoldLeaving(finished && !paid);
    if (!finished) return;
    for (const auto& hint : Hide)
        if (hint->activeSelf()) hint->SetActive(false);
    if (paid) return;
    const rewards::Spinner& wheel = *rewards::Spinner::instance;
    const bool owing = wheel.NumberOfSpins > 0 || wheel.SpinWheel;
    if (!owed) {
        owed = owing;
        return;
    }
    if (owing) return;
    paid = true;
    Invoke(&ShowAfterPrize::ShowPanel, Delay);
}

void ShowAfterPrize::HoldLeaving(bool hold) {
    for (const auto& way : Leaving)
        if (way) way->interactable = !hold;
    if (LeavingNote && LeavingNote->activeSelf() != hold) LeavingNote->SetActive(hold);
}

void ShowAfterPrize::ShowPanel() {
    Panel->SetActive(true);
}

}  // namespace panels
