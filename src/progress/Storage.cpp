#include "progress/Storage.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/persist/PreferenceStore.h"

namespace progress {

MUMBO_COMPONENT(Storage);

void Storage::Awake() {
    AmountPlayed = platform::Prefs::GetInt(Level, 0);
}

void Storage::Increase() {
    AmountPlayed = AmountPlayed + 1;
    platform::Prefs::SetInt(Level, AmountPlayed);
}

bool Storage::IsMusic() {
    return platform::Prefs::GetInt("music", 0) == 0;
}
void Storage::SetIsMusic(bool on) {
    platform::Prefs::SetInt("music", on ? 0 : 1);
}
bool Storage::IsSfx() {
    return platform::Prefs::GetInt("sfx", 0) == 0;
}
void Storage::SetIsSfx(bool on) {
    platform::Prefs::SetInt("sfx", on ? 0 : 1);
}

}  // namespace progress
