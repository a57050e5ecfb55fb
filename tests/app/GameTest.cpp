// The game's start-up around one world, as the runners use it.
#include "app/Game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/FirstFrameMark.h"
#include "app/HeadlessFrontend.h"
#include "app/InputScript.h"
#include "platform/audio/AudioMixer.h"
#include "platform/data/StateDump.h"
#include "platform/persist/DataFolder.h"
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
    // frames ran. `shutDown` is the clock once the game has shut down.
    long long RunWithMarkTo(const std::string& file, ClockedFrontend& frontend,
                            const std::string& lastFile = "", double* shutDown = nullptr) {
        setenv(kFirstFrameFileVariable, file.c_str(), 1);
        setenv(kLastFrameFileVariable, lastFile.c_str(), 1);
        Options options;
        options.headless = true;
        options.dataDir = folder.Path() + "/data";
        Game game(options);
        game.Start();
        const long long ran = game.Run(frontend, 3);
        EXPECT_TRUE(game.Shutdown());
        if (shutDown) *shutDown = std::stod(MonotonicReading());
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
// quit. The last falls after the last frame began and before the quit's work was done.
TEST_F(FirstFrame, TheMarksAreTheClockAfterTheFirstAndTheLastFrame) {
    const std::string file = folder.Path() + "/first-frame", lastFile = folder.Path() + "/last-frame";
    ClockedFrontend frontend;
    double shutDown = 0;
    ASSERT_EQ(RunWithMarkTo(file, frontend, lastFile, &shutDown), 3);
    ASSERT_EQ(frontend.begins.size(), 3u);
    const double first = Reading(file), last = Reading(lastFile);
    EXPECT_GT(first, frontend.begins[0]);
    EXPECT_LT(first, frontend.begins[1]);
    EXPECT_GT(last, frontend.begins[2]);
    EXPECT_LT(last, shutDown);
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
