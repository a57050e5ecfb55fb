#include "progress/GameManager.h"

#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/persist/DataFolder.h"
#include "platform/persist/Files.h"
#include "platform/persist/Nrbf.h"
#include "platform/services/BuildSettings.h"
#include "support/TempFolder.h"

namespace {

using progress::GameManager;

class GameManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { platform::DataFolder::Set(folder.Path()); }
    void TearDown() override {
        platform::Files::SetFaultHook({});
        platform::DataFolder::Reset();
    }
    GameManager& Create() { return world.CreateObject("GameManager").AddComponent<GameManager>(); }
    void WriteSave(int best, int multiplier) {
        ASSERT_TRUE(platform::Files::ReplaceAtomically(
            GameManager::SavePath(), platform::EncodeRecord(GameManager::ToRecord(best, multiplier))));
    }
    std::optional<std::pair<int, int>> StoredValues() {
        const auto bytes = platform::Files::ReadAll(GameManager::SavePath());
        return bytes ? GameManager::FromBytes(bytes.bytes) : std::nullopt;
    }

    platform::tests::TempFolder folder;
    platform::World world;
};

TEST_F(GameManagerTest, FirstLaunchWritesBestZeroMultiplierOne) {
    GameManager& gm = Create();
    EXPECT_EQ(gm.Best, 0);
    EXPECT_EQ(gm.Multiplier, 1);
    EXPECT_EQ(gm.Cash, 0);
    EXPECT_FLOAT_EQ(gm.SizeOfHammer, 1);
    EXPECT_EQ(GameManager::Instance.Get(), &gm);

    const auto bytes = platform::Files::ReadAll(GameManager::SavePath());
    ASSERT_TRUE(bytes);
    const auto decoded = platform::DecodeRecord(bytes.bytes);
    ASSERT_TRUE(decoded) << decoded.error;
    const platform::NrbfRecord expected{
        std::string(platform::build::kModuleName) + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null",
        "GameManager+PlayerData",
        {{"Best", std::int32_t{0}}, {"Multiplier", std::int32_t{1}}}};
    EXPECT_EQ(*decoded.record, expected);
}

TEST_F(GameManagerTest, StoredMultiplierZeroBecomesOne) {
    WriteSave(250, 0);
    GameManager& gm = Create();
    EXPECT_EQ(gm.Best, 250);
    EXPECT_EQ(gm.Multiplier, 1);
    EXPECT_EQ(StoredValues(), std::pair(250, 1));
}

TEST_F(GameManagerTest, BestFollowsTheHighestCashAtASave) {
    WriteSave(900, 4);
    GameManager& gm = Create();
    struct Step {
        int cash, bestAfter;
    };
    for (const Step s : {Step{1200, 1200}, Step{800, 1200}, Step{1200, 1200}}) {
        gm.Cash = s.cash;
        gm.Save();
        EXPECT_EQ(gm.Best, s.bestAfter);
        EXPECT_EQ(StoredValues(), std::pair(s.bestAfter, 4));
    }
}

TEST_F(GameManagerTest, RecordOfAnotherModuleLoads) {
    platform::NrbfRecord other = GameManager::ToRecord(77, 8);
    other.libraryName = "SomeOtherBuild, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    ASSERT_TRUE(platform::Files::ReplaceAtomically(GameManager::SavePath(), platform::EncodeRecord(other)));
    GameManager& gm = Create();
    EXPECT_EQ(gm.Best, 77);
    EXPECT_EQ(gm.Multiplier, 8);
}

TEST_F(GameManagerTest, UnreadableFileIsKeptAsideAndPlayStartsClean) {
    const auto good = platform::EncodeRecord(GameManager::ToRecord(5000, 16));
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases{
        {"truncated", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)}},
        {"garbage", {0xde, 0xad, 0xbe, 0xef}},
        {"padded",
         [&] {
             auto b = good;
             b.push_back(0);
             return b;
         }()},
    };
    platform::NrbfRecord otherClass = GameManager::ToRecord(5000, 16);
    otherClass.className = "Shop+Data";
    cases.push_back({"another class", platform::EncodeRecord(otherClass)});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(platform::Files::ReplaceAtomically(GameManager::SavePath(), c.bytes));
        GameManager& gm = Create();
        EXPECT_EQ(gm.Best, 0);
        EXPECT_EQ(gm.Multiplier, 1);
        EXPECT_EQ(platform::Files::ReadAll(GameManager::SavePath() + ".damaged").bytes, c.bytes);
        EXPECT_EQ(StoredValues(), std::pair(0, 1));
    }
}

TEST_F(GameManagerTest, FailedWriteKeepsThePreviousSaveAndPlayGoesOn) {
    WriteSave(300, 2);
    GameManager& gm = Create();
    platform::Files::SetFaultHook(
        [](platform::FileStep step, const std::string&) { return step == platform::FileStep::Write; });
    gm.Cash = 450;
    gm.Save();
    EXPECT_EQ(gm.Best, 450);                       // memory holds the new best
    EXPECT_EQ(StoredValues(), std::pair(300, 2));  // the file is the last good save

    platform::Files::SetFaultHook({});
    gm.Save();  // the next save tries again
    EXPECT_EQ(StoredValues(), std::pair(450, 2));
}

TEST_F(GameManagerTest, HammerSizeIsClampedOnTheNextFrame) {
    GameManager& gm = Create();
    world.RunFrame(1.0 / 60);
    gm.SizeOfHammer = 0.41f - 0.03f;
    EXPECT_FLOAT_EQ(gm.SizeOfHammer, 0.38f);  // visible for the rest of the frame
    world.RunFrame(1.0 / 60);
    EXPECT_FLOAT_EQ(gm.SizeOfHammer, 0.4f);
}

TEST_F(GameManagerTest, ReloadingTheSceneZeroesCashAndKeepsTheSave) {
    GameManager& first = Create();
    first.Cash = 640;
    first.Multiplier = 4;
    first.Save();
    world.DestroyImmediate(first.gameObject());
    GameManager& second = Create();
    EXPECT_EQ(second.Cash, 0);
    EXPECT_EQ(second.Best, 640);
    EXPECT_EQ(second.Multiplier, 4);
}

}  // namespace
