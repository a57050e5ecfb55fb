/*
 * Stores each option as 0 or 1 in the preferences and reads it back on every ask; a change also
 * moves a counter for watchers and resizes the text.
 */
#include "options/Accessibility.h"

#include "platform/persist/PreferenceStore.h"
#include "platform/ui/Text.h"

namespace options {

const char* Accessibility::Key(AccessibilityOption option) {
    switch (option) {
        case AccessibilityOption::ReducedMotion:
            return "mumbo.reducedMotion";
        case AccessibilityOption::ColourSafe:
            return "mumbo.colourSafe";
        case AccessibilityOption::LargeText:
            return "mumbo.largeText";
    }
    return "mumbo.unknown";
}

bool Accessibility::Get(AccessibilityOption option) {
    // An option never stored reads as off.
    return platform::Prefs::GetInt(Key(option), 0) != 0;
}

namespace {
unsigned gChanges = 0;
}  // namespace

unsigned Accessibility::Changes() {
    return gChanges;
}

void Accessibility::Set(AccessibilityOption option, bool on) {
    platform::Prefs::SetInt(Key(option), on ? 1 : 0);
    // Counts every call, even one that stores the value already there.
    ++gChanges;
    Apply();
}

void Accessibility::Apply() {
    // The factor goes back to 1 when the option is off, undoing an earlier enlargement.
    platform::Text::SetSizeFactor(Get(AccessibilityOption::LargeText) ? kLargeText : 1.0f);
}

}  // namespace options
