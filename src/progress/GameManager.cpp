#include "progress/GameManager.h"

#include <algorithm>
#include <iostream>

#include "platform/core/ComponentRegistry.h"
#include "platform/persist/DataFolder.h"
#include "platform/persist/Files.h"
#include "platform/services/BuildSettings.h"

namespace progress {

namespace {
constexpr const char* kClassName = "GameManager+PlayerData";
constexpr const char* kLibrarySuffix = ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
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

void GameManager::Load() {
    const std::string path = SavePath();
    if (!platform::Files::Exists(path)) return;
    const auto bytes = platform::Files::ReadAll(path, 4096);
    const auto values = bytes ? FromBytes(bytes.bytes) : std::nullopt;
    if (!values) {
        // Keep the unreadable file for a look later and start clean; the save below writes a good one.
        std::cerr << "mumbo: the save file cannot be read; it is kept as playerInfo.dat.damaged\n";
        if (const auto moved = platform::Files::MoveAside(path, path + ".damaged"); !moved)
            std::cerr << "mumbo: " << moved.error << "\n";
        Best = 0;
        Multiplier = 1;
        return;
    }
    Best = values->first;
    Multiplier = values->second;
}

void GameManager::Save() {
    if (Cash > Best) Best = Cash;
    const auto bytes = platform::EncodeRecord(ToRecord(Best, Multiplier));
    // Written beside the old file and renamed over it, so a crash keeps the last good save; a failure
    // leaves play going on with the values in memory, and the next save tries again.
    if (const auto status = platform::Files::ReplaceAtomically(SavePath(), bytes); !status)
        std::cerr << "mumbo: the save file could not be written: " << status.error << "\n";
}

}  // namespace progress
