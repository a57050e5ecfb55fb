#pragma once
// The ball collection record: the chosen skin and one open flag per skin slot, kept as JSON text under
// "UnlockBallsData3" in the preference store. Loaded on first use and kept for the whole process.
#include <string>
#include <vector>

namespace collection {

class UnlockBallsData {
  public:
    static constexpr int kSlots = 52;
    static constexpr int amountForVideos = 16;  // random opening draws from here up
    static constexpr const char* kKey = "UnlockBallsData3";

    int currentBall = 0;
    std::vector<bool> openedVideo = std::vector<bool>(kSlots, false);

    /// The record, loaded on first use (slot 0 is always open).
    static UnlockBallsData& Instance();
    /// Forgets the loaded record, so the next use reads the store again (tests, a new store).
    static void ResetInstance();

    /// Opens one slot and stores the whole record at once.
    void Open(int index);
    /// Opens one random closed slot from 16 up and returns it; -1 when none is left.
    int OpenRandom();

    /// Compact JSON: {"currentBall":N,"openedVideo":[...]}.
    std::string ToJson() const;
    /// A record from stored text; false when the text is not one.
    static bool FromJson(const std::string& text, UnlockBallsData& out);
};

}  // namespace collection
