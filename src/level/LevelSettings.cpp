/*
 * Checks loaded level records and reports a bad value to the reader under its field's name.
 */
#include "level/LevelSettings.h"

#include <string>

#include "platform/data/FieldIO.h"

namespace level {

void Level::CheckFields(platform::JsonFieldReader& r) const {
    // The limit itself passes: 100 is accepted, 101 refused.
    if (PowerUpAmount > kMostPowerUps)
        r.FailAt("PowerUpAmount", "at most " + std::to_string(kMostPowerUps) + " power-ups, not " +
                                      std::to_string(PowerUpAmount));
}

void LevelSettings::CheckFields(platform::JsonFieldReader& r) const {
    // GetLevel clamps to entry 0, where at() would throw on an empty list.
    if (Levels.empty()) r.FailAt("Levels", "expected at least one level record");
}

}  // namespace level
