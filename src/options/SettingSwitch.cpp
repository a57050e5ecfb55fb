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
    PlayerSettings::Set(Which(), !PlayerSettings::Get(Which()));
    sound::PlayButtonClick(sound::SoundManager::instance);
    Show();
}

PlayerSetting SettingSwitch::Which() const {
    if (Setting == "ReducedMotion") return PlayerSetting::ReducedMotion;
    if (Setting == "ColourSafe") return PlayerSetting::ColourSafe;
    if (Setting == "LargeText") return PlayerSetting::LargeText;
    throw platform::AssetError(gameObject().Path() + ": SettingSwitch: no setting \"" + Setting + "\"");
}

void SettingSwitch::Show() {
    txt->text = Label + (PlayerSettings::Get(Which()) ? ": ON" : ": OFF");
}

}  // namespace options
