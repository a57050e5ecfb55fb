#include "options/SettingSwitch.h"

#include "platform/base/AssetError.h"

namespace options {

MUMBO_COMPONENT(SettingSwitch);

// A misspelt setting stops the scene's load instead of leaving a switch that does nothing.
void SettingSwitch::Awake() {
    Which();
    Show();
}

void SettingSwitch::Flip() {
    Accessibility::Set(Which(), !Accessibility::Get(Which()));
    Show();
}

AccessibilityOption SettingSwitch::Which() const {
    if (Setting == "ReducedMotion") return AccessibilityOption::ReducedMotion;
    if (Setting == "ColourSafe") return AccessibilityOption::ColourSafe;
    if (Setting == "LargeText") return AccessibilityOption::LargeText;
    throw platform::AssetError(gameObject().Path() + ": SettingSwitch: no setting \"" + Setting + "\"");
}

void SettingSwitch::Show() {
    txt->text = Label + (Accessibility::Get(Which()) ? ": ON" : ": OFF");
}

}  // namespace options
