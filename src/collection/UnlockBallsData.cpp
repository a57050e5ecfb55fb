#include "collection/UnlockBallsData.h"

#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/base/Random.h"
#include "platform/data/ClassWide.h"
#include "platform/persist/PreferenceStore.h"

namespace collection {

namespace {
std::unique_ptr<UnlockBallsData>& Slot() {
    static std::unique_ptr<UnlockBallsData> instance;
    return instance;
}

// The state dump shows the record once the game has loaded it, and never loads it itself.
[[maybe_unused]] const bool kInDump = platform::ClassWide::Register("UnlockBallsData.Instance", [] {
    const auto& record = Slot();
    return record ? nlohmann::json::parse(record->ToJson()) : nlohmann::json();
});
}  // namespace

UnlockBallsData& UnlockBallsData::Instance() {
    auto& slot = Slot();
    if (slot) return *slot;
    const std::string fresh = UnlockBallsData().ToJson();
    const std::string text = platform::Prefs::GetString(kKey, fresh);
    auto record = std::make_unique<UnlockBallsData>();
    if (!FromJson(text, *record)) {
        // Keep what was stored under a side key so nothing is lost, and play on with a fresh collection.
        std::cerr << "mumbo: the stored ball collection cannot be read; kept as " << kKey << ".damaged\n";
        platform::Prefs::SetString(std::string(kKey) + ".damaged", text);
        *record = UnlockBallsData();
    }
    record->openedVideo[0] = true;
    slot = std::move(record);
    return *slot;
}

void UnlockBallsData::ResetInstance() {
    Slot().reset();
}

void UnlockBallsData::Open(int index) {
    if (index < 0 || index >= static_cast<int>(openedVideo.size())) return;
    openedVideo[static_cast<size_t>(index)] = true;
    platform::Prefs::SetString(kKey, Instance().ToJson());
    platform::Prefs::StartFlush();
}

int UnlockBallsData::OpenRandom() {
    std::vector<int> closed;
    for (int i = amountForVideos; i < static_cast<int>(openedVideo.size()); ++i)
        if (!openedVideo[static_cast<size_t>(i)]) closed.push_back(i);
    if (closed.empty()) return -1;
    const int pick = closed[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(closed.size())))];
    Open(pick);
    return pick;
}

std::string UnlockBallsData::ToJson() const {
    nlohmann::ordered_json j;
    j["currentBall"] = currentBall;
    j["openedVideo"] = openedVideo;
    return j.dump();
}

bool UnlockBallsData::FromJson(const std::string& text, UnlockBallsData& out) {
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    const auto cb = j.find("currentBall");
    const auto ov = j.find("openedVideo");
    if (cb == j.end() || !cb->is_number_integer() || ov == j.end() || !ov->is_array()) return false;
    UnlockBallsData r;
    r.currentBall = cb->get<int>();
    r.openedVideo.clear();
    for (const auto& flag : *ov) {
        if (!flag.is_boolean()) return false;
        r.openedVideo.push_back(flag.get<bool>());
    }
    // A record from an older build with fewer slots gains closed ones, so every skin number has a flag.
    if (r.openedVideo.size() < kSlots) r.openedVideo.resize(kSlots, false);
    out = std::move(r);
    return true;
}

}  // namespace collection
