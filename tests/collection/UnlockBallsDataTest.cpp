/*
 * Checks the record of opened balls: its stored text, what a first use creates, which slots a
 * random opening may pick, and when a change is written. The store and the record in memory are
 * shared by the whole process, so the fixture resets both around every test. Text has to be stored
 * before the first Instance() call after a reset, as that call reads it.
 */
#include "collection/UnlockBallsData.h"

#include <gtest/gtest.h>

#include "platform/base/Random.h"
#include "platform/persist/PreferenceStore.h"

namespace {

using collection::UnlockBallsData;

class UnlockBallsDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::Prefs::Close();
        UnlockBallsData::ResetInstance();
    }
    void TearDown() override {
        platform::Prefs::Close();
        UnlockBallsData::ResetInstance();
    }
    // Gives the text of a record in which the listed slots are the closed ones and all others are
    // open.
    static std::string WithOpen(std::initializer_list<int> open, int current = 0) {
        UnlockBallsData r;
        r.currentBall = current;
        for (int i = 0; i < UnlockBallsData::kSlots; ++i) r.openedVideo[static_cast<size_t>(i)] = true;
        for (int i : open) r.openedVideo[static_cast<size_t>(i)] = false;
        return r.ToJson();
    }
};

TEST_F(UnlockBallsDataTest, FreshRecordTextByteForByte) {
    // Slot 0 is false here too: a plain record opens nothing, and it is Instance() that opens slot
    // 0.
    std::string expected = "{\"currentBall\":0,\"openedVideo\":[";
    for (int i = 0; i < 52; ++i) expected += i ? ",false" : "false";
    expected += "]}";
    EXPECT_EQ(UnlockBallsData().ToJson(), expected);
}

TEST_F(UnlockBallsDataTest, FirstUseOpensSlotZeroInMemoryOnly) {
    UnlockBallsData& r = UnlockBallsData::Instance();
    EXPECT_EQ(r.currentBall, 0);
    EXPECT_TRUE(r.openedVideo[0]);
    for (int i = 1; i < 52; ++i) EXPECT_FALSE(r.openedVideo[static_cast<size_t>(i)]);
    EXPECT_FALSE(platform::Prefs::HasKey(UnlockBallsData::kKey));
    EXPECT_EQ(&UnlockBallsData::Instance(), &r);
}

TEST_F(UnlockBallsDataTest, OpenRandomDrawsOnlyClosedSlotsFromSixteenUp) {
    struct Case {
        std::initializer_list<int> closed;
        std::vector<int> allowed;
    };
    // Slot 3 is closed but lies below 16, so only 17 or 30 may come. With slot 5 alone closed
    // nothing can be drawn, and the result is -1.
    for (const Case& c : {Case{{40}, {40}}, Case{{3, 17, 30}, {17, 30}}, Case{{5}, {-1}}}) {
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            platform::Prefs::Close();
            UnlockBallsData::ResetInstance();
            platform::Prefs::SetString(UnlockBallsData::kKey, WithOpen(c.closed));
            platform::Random::Seed(seed);
            const int got = UnlockBallsData::Instance().OpenRandom();
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), got), c.allowed.end()) << got;
            // A result of -1 is no index and opens no slot, so there is nothing to look up.
            if (got >= 0) {
                UnlockBallsData stored;
                ASSERT_TRUE(
                    UnlockBallsData::FromJson(platform::Prefs::GetString(UnlockBallsData::kKey), stored));
                EXPECT_TRUE(stored.openedVideo[static_cast<size_t>(got)]);
            }
        }
    }
}

TEST_F(UnlockBallsDataTest, DamagedStoredTextIsKeptAsideAndAFreshRecordServes) {
    platform::Prefs::SetString(UnlockBallsData::kKey, "{\"currentBall\":");
    UnlockBallsData& r = UnlockBallsData::Instance();
    EXPECT_EQ(r.currentBall, 0);
    EXPECT_TRUE(r.openedVideo[0]);
    EXPECT_EQ(platform::Prefs::GetString(std::string(UnlockBallsData::kKey) + ".damaged"),
              "{\"currentBall\":");
}

TEST_F(UnlockBallsDataTest, ChoiceReachesTheStoreOnlyWithTheNextOpen) {
    UnlockBallsData& r = UnlockBallsData::Instance();
    r.currentBall = 20;
    EXPECT_FALSE(platform::Prefs::HasKey(UnlockBallsData::kKey));
    // Opening writes the whole record, so the earlier choice and slot 0, until now open only in
    // memory, are stored along with slot 20.
    r.Open(20);
    UnlockBallsData stored;
    ASSERT_TRUE(UnlockBallsData::FromJson(platform::Prefs::GetString(UnlockBallsData::kKey), stored));
    EXPECT_EQ(stored.currentBall, 20);
    EXPECT_TRUE(stored.openedVideo[0]);
    EXPECT_TRUE(stored.openedVideo[20]);
}

}  // namespace
