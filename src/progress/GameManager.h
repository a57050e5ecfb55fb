#pragma once
// The player record of the game scene: cash won since the scene was made, the best cash ever reached,
// the cash multiplier, and the hammer size (the scale of every hazard ball, which taps shrink).
// Best and Multiplier live in the save file playerInfo.dat in the data folder.
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/FieldRange.h"
#include "platform/persist/Nrbf.h"

namespace progress {

class GameManager : public platform::Component {
  public:
    static inline platform::Ref<GameManager> Instance;
    int Cash = 0;
    int Multiplier = 0;
    int Best = 0;
    float SizeOfHammer = 1;

    void Awake() override;
    void Update() override;

    /// Raises Best to Cash when Cash is higher, then rewrites the save file.
    void Save();
    /// Reads the save file when there is one and copies Best and Multiplier from it.
    void Load();

    static std::string SavePath();
    /// The record as the save file holds it.
    static platform::NrbfRecord ToRecord(int best, int multiplier);
    /// Best and Multiplier from a save file's bytes; nothing when they are not one player record.
    static std::optional<std::pair<int, int>> FromBytes(std::span<const std::uint8_t> bytes);

    template <class V>
    void Fields(V& v) {
        v("Cash", Cash);
        v("Multiplier", Multiplier);
        v("Best", Best);
        v("SizeOfHammer", SizeOfHammer, platform::kFactor);
    }
    template <class V>
    static void Methods(V& v) {
        v("Save", &GameManager::Save);
    }
};

}  // namespace progress
