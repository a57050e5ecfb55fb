#pragma once
// A switch for one of the player's settings: its button flips it, its label
// says "<Label>: ON" or "<Label>: OFF".
#include "options/Accessibility.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/ui/Text.h"

namespace options {

class SettingSwitch : public platform::Component {
  public:
    /// "ReducedMotion", "ColourSafe" or "LargeText".
    std::string Setting;
    /// What the label calls the setting.
    std::string Label;
    platform::Ref<platform::Text> txt;

    void Awake() override;
    void Flip();

    template <class V>
    void Fields(V& v) {
        v("Setting", Setting);
        v("Label", Label);
        v("txt", txt);
    }
    template <class V>
    static void Methods(V& v) {
        v("Flip", &SettingSwitch::Flip);
    }

  private:
    AccessibilityOption Which() const;
    void Show();
};

}  // namespace options
