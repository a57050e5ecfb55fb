#include "progress/Storage.h"

#include <algorithm>

#include "platform/core/Math.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/persist/PreferenceStore.h"

namespace progress {

MUMBO_COMPONENT(Storage);

// A count below 0 (a hand edit, a negative LoadLevel) plays as 0: the level generator indexes by it.
void Storage::Awake() {
    AmountPlayed = std::max(platform::Prefs::GetInt(Level, 0), 0);
}

// A finished level is progress the player would miss after a crash: on its way to the disk at once.
void Storage::Increase() {
    AmountPlayed = platform::math::SaturatingIncrement(AmountPlayed);
    platform::Prefs::SetInt(Level, AmountPlayed);
    platform::Prefs::StartFlush();
}

bool Storage::IsMusic() {
    return platform::Prefs::GetInt("music", 0) == 0;
}
void Storage::SetIsMusic(bool on) {
    platform::Prefs::SetInt("music", on ? 0 : 1);
    platform::Prefs::StartFlush();
}
bool Storage::IsSfx() {
    return platform::Prefs::GetInt("sfx", 0) == 0;
}
void Storage::SetIsSfx(bool on) {
    platform::Prefs::SetInt("sfx", on ? 0 : 1);
    platform::Prefs::StartFlush();
}

}  // namespace progress
