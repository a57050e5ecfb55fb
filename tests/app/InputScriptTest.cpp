// Scripted input: what a script line means, how a bad one is reported, and on which frame each edge lands.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/HeadlessFrontend.h"
#include "app/InputScript.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "support/CaseName.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

struct BadLine {
    const char* name;
    const char* text;
    const char* mentions;
};

class BadScripts : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadScripts, NameTheFileAndTheLine) {
    try {
        InputScript::Parse(GetParam().text, "taps.txt");
        FAIL() << "no error";
    } catch (const InputScriptError& e) {
        EXPECT_THAT(e.what(), HasSubstr(GetParam().mentions));
    }
}

INSTANTIATE_TEST_SUITE_P(InputScript, BadScripts,
                         ::testing::Values(BadLine{"UnknownAction", "0.1 tap\n0.2 hop", "taps.txt:2: "},
                                           BadLine{"NegativeTime", "\n# warm up\n-1 tap", "taps.txt:3: "},
                                           BadLine{"TimeNotANumber", "soon tap", "\"soon\""},
                                           BadLine{"OnlyX", "1 tap 100", "taps.txt:1: "},
                                           BadLine{"OffTheCanvas", "1 press 600 10", "canvas"},
                                           BadLine{"TrailingWords", "1 tap 1 2 3", "taps.txt:1: "},
                                           BadLine{"UnknownKey", "1 key q", "the key p or esc"},
                                           BadLine{"SeedNotAWholeNumber", "seed 1.5", "taps.txt:1: "},
                                           BadLine{"DtOutOfRange", "dt 0", "taps.txt:1: "},
                                           BadLine{"StartWithoutValue", "version", "taps.txt:1: "}),
                         CaseName());

TEST(InputScript, ReadsPositionsDefaultsCommentsAndSortsByTime) {
    const InputScript s =
        InputScript::Parse("# a comment\n\n2 release\n0.5 tap 10 20  # trailing\r\n1 press\n", "s");
    ASSERT_EQ(s.events().size(), 3u);
    EXPECT_EQ(s.events()[0].time, 0.5);
    EXPECT_EQ(s.events()[0].kind, InputEvent::Kind::Tap);
    EXPECT_EQ(s.events()[0].at, (platform::Vector2{10, 20}));
    EXPECT_EQ(s.events()[0].line, 4);
    EXPECT_FALSE(s.events()[0].onField);
    EXPECT_EQ(s.events()[1].at, (platform::Vector2{270, 480}));  // the middle of the canvas
    EXPECT_TRUE(s.events()[1].onField) << "without x y a press is a tap on the play field, as Space";
    EXPECT_EQ(s.events()[2].kind, InputEvent::Kind::Release);
}

TEST(InputScript, ReadsKeysFocusLossesAndHowARecordingBegan) {
    const InputScript s = InputScript::Parse(
        "version 0.1.0\nseed 42\nscene 2_Game\ndt 0.0125\n1 key p\n2 key esc\n3 focus-lost\n", "s");
    EXPECT_EQ(s.version, "0.1.0");
    EXPECT_EQ(s.seed, 42u);
    EXPECT_EQ(s.scene, "2_Game");
    EXPECT_EQ(s.dt, 0.0125);
    ASSERT_EQ(s.events().size(), 3u);
    EXPECT_EQ(s.events()[0].kind, InputEvent::Kind::Key);
    EXPECT_EQ(s.events()[0].key, platform::Key::Pause);
    EXPECT_EQ(s.events()[1].key, platform::Key::Back);
    EXPECT_EQ(s.events()[2].kind, InputEvent::Kind::FocusLost);
    EXPECT_FALSE(InputScript::Parse("0.5 tap\n", "s").seed) << "a plain script names no start";
}

/// Notes the frames on which the finger went down and up.
class EdgeLog : public platform::Component {
  public:
    std::vector<std::string> edges;
    void Update() override {
        const auto frame = std::to_string(platform::Time::frameCount());
        if (platform::Input::GetMouseButtonDown()) edges.push_back("down@" + frame);
        if (platform::Input::GetMouseButtonUp()) edges.push_back("up@" + frame);
    }
};

TEST(InputScript, EventsLandOnTheFirstFrameThatReachesTheirStampAndATapReleasesOnTheNext) {
    platform::World world;
    auto& log = world.CreateObject("log").AddComponent<EdgeLog>();
    HeadlessFrontend frontend(1.0 / 60, InputScript::Parse("0.5 tap\n1 press 10 20\n1.1 release\n", "s"));
    for (int i = 0; i < 80; ++i) {
        double dt = 0;
        frontend.BeginFrame(world, dt);
        world.RunFrame(dt);
    }
    EXPECT_THAT(log.edges, ElementsAre("down@30", "up@31", "down@60", "up@66"));
    EXPECT_EQ(world.input().position, (platform::Vector2{270, 480}));  // the release had no position
}

}  // namespace
}  // namespace app
