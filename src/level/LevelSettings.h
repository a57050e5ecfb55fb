#pragma once
// Which chunk templates a level receives and how many power-ups: one record per play count, the last
// one serving every larger count. A data asset (assets/data/NAME.json).
#include <vector>

#include "platform/data/FieldCodec.h"

namespace level {

struct Level {
    bool AmountChunk1 = false;
    bool AmountChunk2 = false;
    bool AmountChunk3 = false;
    int PowerUpAmount = 0;

    /// More power-ups than any shaft has launchers to stand beside: a slip of the designer's keyboard,
    /// refused at load rather than placed one by one until memory runs out.
    static constexpr int kMostPowerUps = 100;

    template <class V>
    void Fields(V& v) {
        v("AmountChunk1", AmountChunk1);
        v("AmountChunk2", AmountChunk2);
        v("AmountChunk3", AmountChunk3);
        v("PowerUpAmount", PowerUpAmount);
    }
    void CheckFields(platform::JsonFieldReader& r) const;
};

struct LevelSettings {
    std::vector<Level> Levels;

    /// The record for a play count; counts past the list take its last record. The list is never empty
    /// (the loader refuses such data); a count below 0 takes the first record.
    Level GetLevel(int index) const {
        if (index >= static_cast<int>(Levels.size())) index = static_cast<int>(Levels.size()) - 1;
        if (index < 0) index = 0;
        return Levels.at(static_cast<size_t>(index));
    }

    template <class V>
    void Fields(V& v) {
        v("Levels", Levels);
    }
    /// Every play count needs a record, so the list cannot be empty.
    void CheckFields(platform::JsonFieldReader& r) const;
};

}  // namespace level
