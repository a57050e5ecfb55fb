/*
 * Switches its object off at start in endless mode or while too few levels are played.
 */
#include "panels/EnableAfterLevel10.h"

#include "platform/data/ComponentRegistry.h"
#include "progress/Settings.h"
#include "progress/Storage.h"

namespace panels {

MUMBO_COMPONENT(EnableAfterLevel10);

void EnableAfterLevel10::Start() {
    // At AmountPlayed 9 the object is hidden, at 10 it is left as it was.
    if (progress::Settings::IsEndless() || Storage->AmountPlayed <= 9) gameObject().SetActive(false);
}

}  // namespace panels
