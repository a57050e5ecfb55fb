#include "progress/GameManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/core/World.h"
#include "platform/persist/DataFolder.h"
#include "platform/persist/Files.h"
#include "platform/persist/Nrbf.h"
#include "platform/persist/SaveFile.h"
#include "platform/services/BuildSettings.h"
#include "support/TempFolder.h"

namespace {

using progress::GameManager;

class GameManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { platform::DataFolder::Set(folder.Path()); }
    void TearDown() override {
        platform::SaveFile::Reset();  // waits for the writer: the hook goes once nothing calls it
        platform::Files::SetFaultHook({});
        platform::DataFolder::Reset();
    }
    GameManager& Create() { return world.CreateObject("GameManager").AddComponent<GameManager>(); }
    // The file as another program would write it, once the game's own writes are done.
    void WriteSave(int best, int multiplier) {
        platform::SaveFile::Settle();
        ASSERT_TRUE(platform::Files::ReplaceAtomically(
            GameManager::SavePath(), platform::EncodeRecord(GameManager::ToRecord(best, multiplier))));
    }
    // What the file holds once the writer has written what was handed to it.
    std::optional<std::pair<int, int>> StoredValues() {
        platform::SaveFile::Settle();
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

    platform::SaveFile::Settle();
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
    // Save was not called here: creating the manager has already written the corrected multiplier
    // back.
    EXPECT_EQ(StoredValues(), std::pair(250, 1));
}

TEST_F(GameManagerTest, BestFollowsTheHighestCashAtASave) {
    WriteSave(900, 4);
    GameManager& gm = Create();
    struct Step {
        int cash, bestAfter;
    };
    // Higher, lower and equal cash in turn: 1200 lifts the best from 900, 800 leaves it alone, and
    // 1200 again changes nothing. The multiplier of 4 must come through each save untouched.
    for (const Step s : {Step{1200, 1200}, Step{800, 1200}, Step{1200, 1200}}) {
        gm.Cash = s.cash;
        gm.Save();
        EXPECT_EQ(gm.Best, s.bestAfter);
        EXPECT_EQ(StoredValues(), std::pair(s.bestAfter, 4));
    }
}

TEST_F(GameManagerTest, RecordOfAnotherModuleLoads) {
    platform::NrbfRecord other = GameManager::ToRecord(77, 8);
    // The library name does not decide whether a record is accepted. The class name does, as the
    // "another class" case of the next test shows.
    other.libraryName = "SomeOtherBuild, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    ASSERT_TRUE(platform::Files::ReplaceAtomically(GameManager::SavePath(), platform::EncodeRecord(other)));
    GameManager& gm = Create();
    EXPECT_EQ(gm.Best, 77);
    EXPECT_EQ(gm.Multiplier, 8);
}

// Each damaged save is kept under a name of its own: the first copy kept aside may be the real progress.
TEST_F(GameManagerTest, ADamagedFileIsKeptAsideUnderANameOfItsOwnAndPlayStartsClean) {
    const auto good = platform::EncodeRecord(GameManager::ToRecord(5000, 16));
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // The cases fail for different reasons. The padded one is a whole valid record with one byte
    // too many, so trailing bytes must be refused, and the last one added decodes properly but
    // belongs to another class.
    std::vector<Case> cases{
        {"truncated", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)}},
        {"garbage", {0xde, 0xad, 0xbe, 0xef}},
        {"padded",
         [&] {
             auto b = good;
             b.push_back(0);
             return b;
         }()},
        {"far too long", std::vector<std::uint8_t>(100000, 7)},
    };
    platform::NrbfRecord otherClass = GameManager::ToRecord(5000, 16);
    otherClass.className = "Shop+Data";
    cases.push_back({"another class", platform::EncodeRecord(otherClass)});

    // In the order the names are taken: the first copy has no number, and the second starts at 2.
    const std::string aside[] = {".damaged", ".damaged-2", ".damaged-3", ".damaged-4", ".damaged-5"};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(platform::Files::ReplaceAtomically(GameManager::SavePath(), c.bytes));
        GameManager& gm = Create();
        EXPECT_EQ(gm.Best, 0);
        EXPECT_EQ(gm.Multiplier, 1);
        // Once the damaged file is out of the way, the defaults are written in its place, so the
        // next round replaces a good save with its own damage.
        EXPECT_EQ(StoredValues(), std::pair(0, 1));
        // Earlier copies are compared again each round, which would show a later one written over
        // them. The limit of 200000 leaves room for the case of 100000 bytes.
        for (std::size_t kept = 0; kept <= i; ++kept)
            EXPECT_EQ(platform::Files::ReadAll(GameManager::SavePath() + aside[kept], 200000).bytes,
                      cases[kept].bytes)
                << aside[kept];
    }
}

// Reading failed, not decoding: the file may hold good progress. It stays as it is, play goes on with
// the defaults in memory, and nothing writes over it.
TEST_F(GameManagerTest, AFileThatCannotBeReadIsLeftAloneAndNeverWrittenOver) {
    WriteSave(700, 3);
    // Taken before the hook is set, because from then on this read would fail as well.
    const auto before = platform::Files::ReadAll(GameManager::SavePath()).bytes;
    platform::Files::SetFaultHook(
        [](platform::FileStep step, const std::string&) { return step == platform::FileStep::OpenToRead; });
    ::testing::internal::CaptureStderr();
    GameManager& gm = Create();
    // Cash above the best gives Save something new to store, so an unchanged file shows that
    // writing was held back.
    gm.Cash = 50;
    gm.Save();
    world.DestroyImmediate(gm.gameObject());
    Create();  // the next run reads again, and fails again
    const std::string message = ::testing::internal::GetCapturedStderr();
    // One line for two failed loads and a save: the problem is reported once, not at each attempt.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_NE(message.find("playerInfo.dat"), std::string::npos) << message;
    EXPECT_EQ(GameManager::Instance->Best, 0);
    EXPECT_EQ(GameManager::Instance->Multiplier, 1);

    // The hook has to go first, or the reads that check the file would fail too.
    platform::Files::SetFaultHook({});
    EXPECT_EQ(platform::Files::ReadAll(GameManager::SavePath()).bytes, before);
    EXPECT_FALSE(platform::Files::Exists(GameManager::SavePath() + ".damaged"));
}

TEST_F(GameManagerTest, ADamagedFileThatCannotBeMovedAsideIsNeverWrittenOver) {
    const std::vector<std::uint8_t> damage{1, 2, 3};
    ASSERT_TRUE(platform::Files::ReplaceAtomically(GameManager::SavePath(), damage));
    bool failedOnce = false;  // only the move aside fails; the saves after it could rename
    platform::Files::SetFaultHook([&](platform::FileStep step, const std::string&) {
        // exchange returns the old value, so the first rename sees false and fails, and later ones
        // see true and pass. Other steps stop at the first comparison and leave the flag alone. An
        // untouched file at the end therefore means the manager held back, not that renaming still
        // failed.
        return step == platform::FileStep::Rename && !std::exchange(failedOnce, true);
    });
    ::testing::internal::CaptureStderr();
    GameManager& gm = Create();
    gm.Cash = 80;
    gm.Save();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(gm.Best, 80) << "play goes on in memory";
    EXPECT_EQ(platform::Files::ReadAll(GameManager::SavePath()).bytes, damage);
}

TEST_F(GameManagerTest, StoredValuesTheGameNeverWritesLoadAsSensibleOnes) {
    struct Case {
        int best, multiplier, loadedBest, loadedMultiplier;
    };
    // Each field is corrected on its own: a negative best becomes 0 while its multiplier of 3
    // stays, and a multiplier below 1 becomes 1 while its best of 120 stays. The largest int is a
    // valid best and must pass unchanged.
    for (const Case c : {Case{-40, 3, 0, 3}, Case{120, -2, 120, 1}, Case{-1, 0, 0, 1},
                         Case{std::numeric_limits<int>::max(), std::numeric_limits<int>::min(),
                              std::numeric_limits<int>::max(), 1}}) {
        SCOPED_TRACE(testing::Message() << c.best << " " << c.multiplier);
        WriteSave(c.best, c.multiplier);
        GameManager& gm = Create();
        EXPECT_EQ(gm.Best, c.loadedBest);
        EXPECT_EQ(gm.Multiplier, c.loadedMultiplier);
    }
}

TEST_F(GameManagerTest, FailedWriteKeepsThePreviousSaveAndPlayGoesOn) {
    WriteSave(300, 2);
    GameManager& gm = Create();
    // Set after the manager has loaded, so only the saves from here on fail.
    platform::Files::SetFaultHook(
        [](platform::FileStep step, const std::string&) { return step == platform::FileStep::Write; });
    gm.Cash = 450;
    gm.Save();
    EXPECT_EQ(gm.Best, 450);                       // memory holds the new best
    EXPECT_EQ(StoredValues(), std::pair(300, 2));  // the file is the last good save

    // A second failed save with another value shows which one is kept for later: 460 replaces the
    // waiting 450.
    gm.Cash = 460;
    gm.Save();
    // A failed attempt must not drop the waiting save, since the next call, with the hook gone, is
    // expected to write it.
    EXPECT_FALSE(platform::SaveFile::WriteUnsaved()) << "at quit, still failing";
    platform::Files::SetFaultHook({});
    EXPECT_TRUE(platform::SaveFile::WriteUnsaved()) << "at quit, the last wanted save";
    EXPECT_EQ(StoredValues(), std::pair(460, 2));
    gm.Save();  // and later saves go on as before
    EXPECT_EQ(StoredValues(), std::pair(460, 2));
}

TEST_F(GameManagerTest, ASaveOfWhatTheFileHoldsWritesNothingAndAChangeOrAFailureWritesAgain) {
    WriteSave(300, 2);
    int writes = 0;
    bool failing = false;
    platform::Files::SetFaultHook([&](platform::FileStep step, const std::string&) {
        if (step == platform::FileStep::CreateTemp) ++writes;
        return failing && step == platform::FileStep::Write;
    });
    GameManager& gm = Create();  // saves what it loaded
    gm.Save();
    platform::SaveFile::Settle();
    EXPECT_EQ(writes, 0);

    gm.Cash = 450;
    gm.Save();
    gm.Save();
    EXPECT_EQ(StoredValues(), std::pair(450, 2));
    EXPECT_EQ(writes, 1);

    // After a failed write the file's content is not known, so the same save is written again.
    gm.Cash = 460;
    failing = true;
    gm.Save();
    platform::SaveFile::Settle();
    failing = false;
    gm.Save();
    EXPECT_EQ(StoredValues(), std::pair(460, 2));
    EXPECT_EQ(writes, 3);
}

// A prize's save is handed to the writer thread: the frame goes on while the disk is slow, a scene that
// comes in meanwhile loads what was saved, and the quit waits until it is on disk.
TEST_F(GameManagerTest, TheSaveIsWrittenBesideTheFrameAndIsThereBeforeTheQuitEnds) {
    GameManager& gm = Create();
    platform::SaveFile::Settle();
    const std::thread::id game = std::this_thread::get_id();
    std::mutex mutex;
    std::condition_variable changed;
    bool slowDisk = true, syncedOnTheGamesThread = false;
    platform::Files::SetFaultHook([&](platform::FileStep step, const std::string&) {
        if (step != platform::FileStep::SyncFile) return false;
        std::unique_lock lock(mutex);
        syncedOnTheGamesThread = syncedOnTheGamesThread || std::this_thread::get_id() == game;
        if (std::this_thread::get_id() != game) changed.wait(lock, [&] { return !slowDisk; });
        return false;
    });
    gm.Cash = 1200;
    gm.Multiplier = 8;
    gm.Save();  // returns while the writer waits for the disk
    world.DestroyImmediate(gm.gameObject());
    GameManager& next = Create();  // the next run comes in before the save is on disk
    EXPECT_EQ(next.Best, 1200);
    EXPECT_EQ(next.Multiplier, 8);
    {
        const std::lock_guard lock(mutex);
        EXPECT_FALSE(syncedOnTheGamesThread);
        slowDisk = false;
    }
    changed.notify_all();
    EXPECT_TRUE(platform::SaveFile::WriteUnsaved());  // the quit
    EXPECT_EQ(StoredValues(), std::pair(1200, 8));
}

TEST_F(GameManagerTest, HammerSizeIsClampedOnTheNextFrame) {
    GameManager& gm = Create();
    world.RunFrame(1.0 / 60);
    // Gives 0.38, just under the lower limit of 0.4. The field itself accepts it, and the limit is
    // applied when the next frame runs.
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
    // The first manager is removed before the second is created, as a scene reload would do, so
    // what the second knows has to come from the file. Cash is not part of the record and starts
    // at 0, while 640 lives on as the best.
    world.DestroyImmediate(first.gameObject());
    GameManager& second = Create();
    EXPECT_EQ(second.Cash, 0);
    EXPECT_EQ(second.Best, 640);
    EXPECT_EQ(second.Multiplier, 4);
}

}  // namespace
