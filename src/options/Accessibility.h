#pragma once
// The accessibility options every player can set, kept in the preference store under keys of our own:
// reduced motion (no camera shake and no pulsing; popups still appear), a colour-blind-safe palette for
// the hazards, and larger text. Read where they matter; `Apply` hands the text size to the labels.
#include <optional>

#include "platform/core/Math.h"

namespace options {

enum class AccessibilityOption { ReducedMotion, ColourSafe, LargeText };

class Accessibility {
  public:
    static bool Get(AccessibilityOption option);
    /// Stores the option and applies it.
    static void Set(AccessibilityOption option, bool on);
    static bool ReducedMotion() { return Get(AccessibilityOption::ReducedMotion); }
    static bool ColourSafe() { return Get(AccessibilityOption::ColourSafe); }
    /// Gives every label the stored text size; at start-up and after a change.
    static void Apply();

    static const char* Key(AccessibilityOption option);
    /// Counts the changes made through Set, so what follows the settings can tell cheaply, frame by
    /// frame, that it has something to follow.
    static unsigned Changes();

    /// The hazards' colour in the colour-blind-safe palette: a light sky blue that stands apart from the
    /// sunny ball on the blue-yellow axis every kind of red-green colour blindness keeps, and far
    /// brighter than the night behind it.
    static constexpr platform::Color kSafeHazard{0.36f, 0.82f, 1.0f, 1.0f};
    /// How much larger the labels get (each still fits its box).
    static constexpr float kLargeText = 1.2f;
};

/// What a component holds to follow the settings from the next frame on: true on its first ask and once
/// after every change.
class SettingsWatch {
  public:
    bool Changed() {
        const unsigned now = Accessibility::Changes();
        if (seen_ && *seen_ == now) return false;
        seen_ = now;
        return true;
    }

  private:
    std::optional<unsigned> seen_;
};

}  // namespace options
