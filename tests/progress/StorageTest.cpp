#include "progress/Storage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <optional>
#include <thread>

#include "platform/core/World.h"
#include "platform/persist/PreferenceFile.h"
#include "platform/persist/PreferenceStore.h"
#include "progress/Settings.h"
#include "support/TempFolder.h"

namespace {

using progress::Storage;

class StorageTest : public ::testing::Test {
  protected:
    void SetUp() override { platform::Prefs::Close(); }
    void TearDown() override { platform::Prefs::Close(); }
    platform::World world;
};

TEST_F(StorageTest, FreshInstallHasPlayCountZeroAndBothSwitchesOn) {
    Storage& s = world.CreateObject("Storage").AddComponent<Storage>();
    EXPECT_EQ(s.AmountPlayed, 0);
    EXPECT_TRUE(Storage::IsMusic());
    EXPECT_TRUE(Storage::IsSfx());
    // Reading the defaults must not write them: both keys are still absent after the reads above.
    EXPECT_FALSE(platform::Prefs::HasKey("Level"));
    EXPECT_FALSE(platform::Prefs::HasKey("music"));
}

// A finished level is on the disk as soon as the writer has been, with no flush from anyone else: the
// game may be killed on the finish screen.
TEST_F(StorageTest, IncreaseSendsTheNewCountToTheDiskAtOnce) {
    platform::tests::TempFolder folder;
    platform::Prefs::Open(folder.Path());
    platform::Prefs::SetInt("Level", 4);
    ASSERT_TRUE(platform::Prefs::Flush());
    Storage& s = world.CreateObject("Storage").AddComponent<Storage>();
    s.Increase();
    EXPECT_EQ(s.AmountPlayed, 5);
    EXPECT_EQ(platform::Prefs::GetInt("Level", 0), 5);

    // Wait for the writer, handing it nothing: a count Increase left in memory never goes.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (platform::Prefs::Store().HasPendingWrites() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const platform::PreferenceValues onDisk =
        platform::PreferenceFile(folder / platform::PreferenceStore::kFileName).Read().values;
    ASSERT_TRUE(onDisk.contains("Level"));
    EXPECT_EQ(std::get<std::int32_t>(onDisk.at("Level")), 5);
}

// Counts the game never writes below 0 play as 0; the count never wraps to a negative one.
TEST_F(StorageTest, AStoredCountBelowZeroPlaysAsZeroAndIncreaseSaturates) {
    struct Case {
        int stored, played, afterIncrease;
    };
    constexpr int kMax = std::numeric_limits<int>::max();
    // A stored -1 loads as 0 and increases to 1; the largest int stays put, since adding one would
    // overflow.
    for (const Case c : {Case{-1, 0, 1}, Case{std::numeric_limits<int>::min(), 0, 1},
                         Case{kMax - 1, kMax - 1, kMax}, Case{kMax, kMax, kMax}}) {
        SCOPED_TRACE(c.stored);
        platform::Prefs::SetInt("Level", c.stored);
        Storage& s = world.CreateObject("Storage").AddComponent<Storage>();
        EXPECT_EQ(s.AmountPlayed, c.played);
        s.Increase();
        EXPECT_EQ(s.AmountPlayed, c.afterIncrease);
        EXPECT_EQ(platform::Prefs::GetInt("Level", 0), c.afterIncrease);
    }
}

TEST_F(StorageTest, SwitchesAreStoredInverted) {
    struct Case {
        bool on;
        int stored;
    };
    for (const Case c : {Case{false, 1}, Case{true, 0}}) {
        Storage::SetIsMusic(c.on);
        Storage::SetIsSfx(c.on);
        // The fallback of -1 matches neither stored value, so a key that was not written fails the
        // check.
        EXPECT_EQ(platform::Prefs::GetInt("music", -1), c.stored);
        EXPECT_EQ(platform::Prefs::GetInt("sfx", -1), c.stored);
        EXPECT_EQ(Storage::IsMusic(), c.on);
        EXPECT_EQ(Storage::IsSfx(), c.on);
    }
}

// Only a stored 1 is endless mode: an absent, damaged or unknown value plays as level mode everywhere.
TEST_F(StorageTest, TheGameTypeIsEndlessOnlyForAStoredOne) {
    using progress::GameMode;
    using progress::Settings;
    struct Case {
        std::optional<int> stored;
        bool endless;
    };
    for (const Case c :
         {Case{std::nullopt, false}, Case{0, false}, Case{1, true}, Case{2, false}, Case{-1, false}}) {
        platform::Prefs::DeleteAll();
        if (c.stored) platform::Prefs::SetInt("GameType", *c.stored);
        EXPECT_EQ(Settings::IsEndless(), c.endless) << c.stored.value_or(-99);
        EXPECT_EQ(Settings::GameType(), c.endless ? GameMode::Endless : GameMode::Level);
    }
    Settings::SetGameType(GameMode::Endless);
    EXPECT_EQ(platform::Prefs::GetInt("GameType"), 1);
    Settings::SetGameType(GameMode::Level);
    EXPECT_EQ(platform::Prefs::GetInt("GameType"), 0);

    // However the store changes, the answer follows: a key deleted, a stored one read, the store let go.
    platform::Prefs::SetInt("GameType", 1);
    EXPECT_TRUE(Settings::IsEndless());
    platform::Prefs::DeleteKey("GameType");
    EXPECT_FALSE(Settings::IsEndless());
    platform::tests::TempFolder folder;
    {
        platform::PreferenceStore stored(folder.Path());
        stored.SetInt("GameType", 1);
        stored.Flush();
    }
    platform::Prefs::Open(folder.Path());
    EXPECT_TRUE(Settings::IsEndless());
    platform::Prefs::Close();
    EXPECT_FALSE(Settings::IsEndless());
}

}  // namespace
