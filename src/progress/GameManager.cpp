#include "progress/GameManager.h"

#include <algorithm>

#include "platform/data/ComponentRegistry.h"
#include "platform/persist/DataFolder.h"
#include "platform/persist/SaveFile.h"
#include "platform/services/BuildSettings.h"

namespace progress {

namespace {
constexpr const char* kClassName = "GameManager+PlayerData";
constexpr const char* kLibrarySuffix = ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
// A player record is a few hundred bytes; anything much larger is not one.
constexpr std::size_t kMostBytes = 4096;
}  // namespace

MUMBO_COMPONENT(GameManager);

void GameManager::Awake() {
    Instance = this;
    Load();
    if (Multiplier == 0) Multiplier = 1;
    Cash = 0;
    Save();
    SizeOfHammer = 1;
}

void GameManager::Update() {
    SizeOfHammer = std::clamp(SizeOfHammer, 0.4f, 1.0f);
}

std::string GameManager::SavePath() {
    return platform::DataFolder::Path() + "/playerInfo.dat";
}

platform::NrbfRecord GameManager::ToRecord(int best, int multiplier) {
    return {std::string(platform::build::kModuleName) + kLibrarySuffix,
            kClassName,
            {{"Best", std::int32_t{best}}, {"Multiplier", std::int32_t{multiplier}}}};
}

std::optional<std::pair<int, int>> GameManager::FromBytes(std::span<const std::uint8_t> bytes) {
    const auto decoded = platform::DecodeRecord(bytes);
    if (!decoded) return std::nullopt;
    // Another build of the game may have written it under another module name: only the class counts.
    const auto& r = *decoded.record;
    const auto* best = r.Get<std::int32_t>("Best");
    const auto* multiplier = r.Get<std::int32_t>("Multiplier");
    if (r.className != kClassName || r.members.size() != 2 || !best || !multiplier) return std::nullopt;
    return std::pair{*best, *multiplier};
}

// A file that cannot be read now is left as it is, and the record plays on with its defaults; one that
// was read and is not a player record is kept aside, and the save at creation starts a good one.
void GameManager::Load() {
    const std::string path = SavePath();
    const auto save = platform::SaveFile::Read(path, kMostBytes);
    if (save.kind == platform::SaveFile::Kind::Missing || save.kind == platform::SaveFile::Kind::Unreachable)
        return;
    const auto values = save.kind == platform::SaveFile::Kind::Read ? FromBytes(save.bytes) : std::nullopt;
    if (!values) {
        platform::SaveFile::KeepDamaged(path, "it is not a player record");
        Best = 0;
        Multiplier = 1;
        return;
    }
    // A hand-edited or foreign record may hold what the game never writes.
    Best = std::max(values->first, 0);
    Multiplier = std::max(values->second, 1);
}

void GameManager::Save() {
    if (Cash > Best) Best = Cash;
    // Written beside the old file and renamed over it, so a crash keeps the last good save; a failure
    // leaves play going on with the values in memory, and the next save (or the quit) tries again.
    platform::SaveFile::Write(SavePath(), platform::EncodeRecord(ToRecord(Best, Multiplier)));
}

}  // namespace progress
