// The game's start-up around one world, as the runners use it.
#include "app/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/FirstFrameMark.h"
#include "app/HeadlessFrontend.h"
#include "app/InputScript.h"
#include "platform/audio/AudioMixer.h"
#include "platform/data/StateDump.h"
#include "platform/persist/DataFolder.h"
#include "platform/persist/Files.h"
#include "platform/persist/PreferenceStore.h"
#include "support/TempFolder.h"

namespace app {
namespace {

using platform::AudioMixer;

class GameStart : public ::testing::Test {
  protected:
    void SetUp() override { AudioMixer::Reset(); }
    void TearDown() override {
        AudioMixer::Reset();
        platform::DataFolder::Reset();
    }
    platform::tests::TempFolder folder;
};

// Switched off in an earlier launch: silent from the intro on, not only once the game scene has made its
// switches.
TEST_F(GameStart, TheStoredSoundSwitchesHoldFromTheFirstScene) {
    struct Case {
        int music, sfx;
        float musicGain, sfxGain;
    };
    for (const Case c : {Case{1, 1, 0, 0}, Case{1, 0, 0, 1}, Case{0, 1, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.music << c.sfx);
        {
            platform::PreferenceStore prefs(folder.Path());
            prefs.SetInt("music", c.music);
            prefs.SetInt("sfx", c.sfx);
            ASSERT_TRUE(prefs.Flush());
        }
        Options options;
        options.headless = true;
        options.dataDir = folder.Path();
        Game game(options);
        game.Start();
        EXPECT_FLOAT_EQ(AudioMixer::Main().GroupGain("Music"), c.musicGain);
        EXPECT_FLOAT_EQ(AudioMixer::Main().GroupGain("SFX"), c.sfxGain);
        EXPECT_TRUE(game.Shutdown());
    }
}

// The page is given its frames one at a time: they play exactly as a run of as many frames does, taps too.
TEST_F(GameStart, FramesGivenOneAtATimePlayAsARun) {
    const char* taps = "3.0 tap\n4.0 tap\n4.5 tap\n";
    auto play = [&](const std::string& name, bool oneAtATime) {
        Options options;
        options.headless = true;
        options.seed = 5;
        options.dataDir = folder.Path() + "/" + name;
        Game game(options);
        game.Start();
        HeadlessFrontend frontend(kDefaultFrame, InputScript::Parse(taps, "taps"));
        if (oneAtATime)
            for (int i = 0; i < 360; ++i) EXPECT_TRUE(game.Frame(frontend));
        else
            EXPECT_EQ(game.Run(frontend, 360), 360);
        const std::string dump = folder.Path() + "/" + name + ".json";
        platform::WriteStateDump(game.world(), dump);
        EXPECT_TRUE(game.Shutdown());
        std::ifstream in(dump);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string run = play("run", false);
    EXPECT_NE(run.find("\"frame\": 360"), std::string::npos);
    EXPECT_EQ(play("frames", true), run);
}

/// Headless frames whose second one asks for the game to be suspended (the page hidden, the window left).
class SuspendingFrontend : public HeadlessFrontend {
  public:
    SuspendingFrontend() : HeadlessFrontend(kDefaultFrame) {}
    bool BeginFrame(platform::World& world, double& unscaledDelta) override {
        suspendRequested = ++frames == 2;
        return HeadlessFrontend::BeginFrame(world, unscaledDelta);
    }
    int frames = 0;
};

// A suspended game may never run again: the frame that asks leaves the session's recording on disk.
TEST_F(GameStart, AFrameThatSuspendsLeavesTheRecordingOnDisk) {
    Options options;
    options.headless = true;
    options.dataDir = folder.Path();
    Game game(options);
    game.Start();
    SuspendingFrontend frontend;
    const std::string recording = folder.Path() + "/last-run.txt";
    EXPECT_TRUE(game.Frame(frontend));
    EXPECT_FALSE(std::filesystem::exists(recording));
    EXPECT_TRUE(game.Frame(frontend));
    EXPECT_TRUE(std::filesystem::exists(recording));
    EXPECT_FALSE(frontend.suspendRequested);
    EXPECT_TRUE(game.Shutdown());
}

// The quit waits for the disk only for what must survive a crash: last-run.txt is synced but its folder is
// not, while a recording the player asked for with --record is kept as durably as ever.
TEST_F(GameStart, OnlyTheAskedForRecordingHasItsFolderSynced) {
    Options options;
    options.headless = true;
    options.dataDir = folder.Path() + "/data";
    options.record = folder.Path() + "/asked.txt";
    std::vector<std::pair<platform::FileStep, std::string>> steps;
    std::mutex stepping;  // the save file and the render cache are written on threads of their own
    platform::Files::SetFaultHook([&](platform::FileStep step, const std::string& path) {
        const std::lock_guard lock(stepping);
        steps.emplace_back(step, path);
        return false;
    });
    {
        Game game(options);
        game.Start();
        HeadlessFrontend frontend(kDefaultFrame);
        game.Run(frontend, 3);
        EXPECT_TRUE(game.Shutdown());
    }
    platform::Files::SetFaultHook({});
    using platform::FileStep;
    auto took = [&](FileStep step, const std::string& path) {
        return std::count(steps.begin(), steps.end(), std::pair(step, path));
    };
    const std::string lastRun = *options.dataDir + "/last-run.txt";
    EXPECT_EQ(took(FileStep::SyncFile, lastRun), 1);
    EXPECT_EQ(took(FileStep::Rename, lastRun), 1);
    EXPECT_EQ(took(FileStep::SyncFolder, lastRun), 0);
    EXPECT_EQ(took(FileStep::SyncFile, *options.record), 1);
    EXPECT_EQ(took(FileStep::SyncFolder, *options.record), 1);
    EXPECT_NE(platform::tests::TempFolder::Read(lastRun).find("\nseed "), std::string::npos);
    EXPECT_EQ(platform::tests::TempFolder::Read(lastRun), platform::tests::TempFolder::Read(*options.record));
}

/// Headless frames that note the monotonic clock as each one begins.
class ClockedFrontend : public HeadlessFrontend {
  public:
    ClockedFrontend() : HeadlessFrontend(kDefaultFrame) {}
    bool BeginFrame(platform::World& world, double& unscaledDelta) override {
        begins.push_back(std::stod(MonotonicReading()));
        return HeadlessFrontend::BeginFrame(world, unscaledDelta);
    }
    std::vector<double> begins;
};

class FirstFrame : public GameStart {
  protected:
    void TearDown() override {
        unsetenv(kFirstFrameFileVariable);
        unsetenv(kLastFrameFileVariable);
        GameStart::TearDown();
    }
    // Runs three frames of the intro with the marks going to `file` and `lastFile`; returns how many
    // frames ran. `quitting` is the clock between the last frame and the shutdown.
    long long RunWithMarkTo(const std::string& file, ClockedFrontend& frontend,
                            const std::string& lastFile = "", double* quitting = nullptr) {
        setenv(kFirstFrameFileVariable, file.c_str(), 1);
        setenv(kLastFrameFileVariable, lastFile.c_str(), 1);
        Options options;
        options.headless = true;
        options.dataDir = folder.Path() + "/data";
        Game game(options);
        game.Start();
        const long long ran = game.Run(frontend, 3);
        if (quitting) *quitting = std::stod(MonotonicReading());
        EXPECT_TRUE(game.Shutdown());
        return ran;
    }
    static double Reading(const std::string& file) {
        std::ifstream in(file);
        double reading = 0;
        EXPECT_TRUE(in >> reading) << file;
        return reading;
    }
};

// The first reading falls after the first frame began and before the second did: not at start, not at
// quit. The last falls after the last frame began and before any of the quit.
TEST_F(FirstFrame, TheMarksAreTheClockAfterTheFirstAndTheLastFrame) {
    const std::string file = folder.Path() + "/first-frame", lastFile = folder.Path() + "/last-frame";
    ClockedFrontend frontend;
    double quitting = 0;
    ASSERT_EQ(RunWithMarkTo(file, frontend, lastFile, &quitting), 3);
    ASSERT_EQ(frontend.begins.size(), 3u);
    const double first = Reading(file), last = Reading(lastFile);
    EXPECT_GT(first, frontend.begins[0]);
    EXPECT_LT(first, frontend.begins[1]);
    EXPECT_GT(last, frontend.begins[2]);
    EXPECT_LT(last, quitting);
}

// A file that cannot be written costs the measurement only: every frame still runs.
TEST_F(FirstFrame, AnUnwritableMarkFileStopsNothing) {
    ClockedFrontend frontend;
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunWithMarkTo(folder.Path() + "/no-such-folder/first-frame", frontend), 3);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot write the first frame's clock"),
              std::string::npos);
}

}  // namespace
}  // namespace app
