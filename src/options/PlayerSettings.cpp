/*
 * Keeps the player's on/off settings as integers in the preference store and hands the large-text
 * one on to the text system.
 */
#include "options/PlayerSettings.h"

#include "platform/persist/PreferenceStore.h"
#include "platform/ui/Text.h"

namespace options {

const char* PlayerSettings::Key(PlayerSetting setting) {
    switch (setting) {
        case PlayerSetting::ReducedMotion:
            return "mumbo.reducedMotion";
        case PlayerSetting::ColourSafe:
            return "mumbo.colourSafe";
        case PlayerSetting::LargeText:
            return "mumbo.largeText";
    }
    // Reached only by a value outside the three cases, such as one cast from an integer.
    return "mumbo.unknown";
}

bool PlayerSettings::Get(PlayerSetting setting) {
    // A setting never stored reads as 0, so it starts off.
    return platform::Prefs::GetInt(Key(setting), 0) != 0;
}

void PlayerSettings::Set(PlayerSetting setting, bool on) {
    platform::Prefs::SetInt(Key(setting), on ? 1 : 0);
    // Applied on every change, so switching LargeText off puts the size factor back to 1.
    Apply();
}

void PlayerSettings::Apply() {
    platform::Text::SetSizeFactor(Get(PlayerSetting::LargeText) ? kLargeText : 1.0f);
}

}  // namespace options
