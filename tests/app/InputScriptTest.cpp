// Scripted input: what a script line means, how a bad one is reported, and on which frame each edge lands.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/HeadlessFrontend.h"
#include "app/InputScript.h"

#include "app/InputRecorder.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

namespace app {
namespace {

std::vector<InputEvent> All(InputScript script) {
    std::vector<InputEvent> events;
    for (; const InputEvent* e = script.Peek(); script.Pop()) events.push_back(*e);
    return events;
}

using platform::tests::TempFolder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The name becomes the suffix of the generated test, the text is a whole script, and the last
// field is a piece of the error message that must be present, not the full message.
struct BadLine {
    const char* name;
    const char* text;
    const char* mentions;
};

class BadScripts : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadScripts, NameTheFileAndTheLine) {
    try {
        InputScript::Parse(GetParam().text, "taps.txt");
        // Reached only if the parser accepts the bad text. An exception of another type is not
        // caught below and fails the test as well.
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
                                           BadLine{"UnknownKey", "1 key q", "expected a key"},
                                           BadLine{"MoveWithoutPoint", "1 move 10", "move x y"},
                                           BadLine{"SeedNotAWholeNumber", "seed 1.5", "taps.txt:1: "},
                                           BadLine{"DtOutOfRange", "dt 0", "taps.txt:1: "},
                                           BadLine{"StartWithoutValue", "version", "taps.txt:1: "}),
                         CaseName());

TEST(InputScript, ReadsPositionsDefaultsCommentsAndSortsByTime) {
    const std::vector<InputEvent> events =
        All(InputScript::Parse("# a comment\n\n2 release\n0.5 tap 10 20  # trailing\r\n1 press\n", "s"));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].time, 0.5);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::Tap);
    EXPECT_EQ(events[0].at, (platform::Vector2{10, 20}));
    EXPECT_EQ(events[0].line, 4);
    EXPECT_FALSE(events[0].onField);
    EXPECT_EQ(events[1].at, (platform::Vector2{270, 480}));  // the middle of the canvas
    EXPECT_TRUE(events[1].onField) << "without x y a press is a tap on the play field, as Space";
    EXPECT_EQ(events[2].kind, InputEvent::Kind::Release);
}

TEST(InputScript, ReadsKeysFocusLossesAndHowARecordingBegan) {
    InputScript s = InputScript::Parse(
        "version 0.1.0\nseed 42\nscene 2_Game\ndt 0.0125\n1 key p\n2 key esc\n3 focus-lost\n", "s");
    EXPECT_EQ(s.version, "0.1.0");
    EXPECT_EQ(s.seed, 42u);
    EXPECT_EQ(s.scene, "2_Game");
    EXPECT_EQ(s.dt, 0.0125);
    const std::vector<InputEvent> events = All(std::move(s));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::Key);
    EXPECT_EQ(events[0].key, platform::Key::Pause);
    EXPECT_EQ(events[1].key, platform::Key::Back);
    EXPECT_EQ(events[2].kind, InputEvent::Kind::FocusLost);
    EXPECT_FALSE(InputScript::Parse("0.5 tap\n", "s").seed) << "a plain script names no start";
}

// A file is read as it is played; what it means does not change with that, nor with its size or the
// order of its lines (a hand-written one out of time order is sorted, as a script in memory is).
TEST(InputScript, AFileMeansWhatTheSameTextMeans) {
    platform::tests::TempFolder folder;
    std::string ordered = "version 1\nseed 7\n";
    // Lines across many pieces of the reader's buffer, the last without its end of line.
    for (int i = 0; i < 20000; ++i)
        ordered += std::to_string(i) + ".5 tap " + std::to_string(i % 540) + " 9\n";
    ordered += "20000 key esc";
    for (const std::string& text : {ordered, std::string("3 press\n1 tap\r\nscene 2_Game\n2 release\n")}) {
        TempFolder::Write(folder / "taps", text);
        InputScript loaded = InputScript::Load(folder / "taps");
        InputScript parsed = InputScript::Parse(text, folder / "taps");
        EXPECT_EQ(loaded.seed, parsed.seed);
        EXPECT_EQ(loaded.scene, parsed.scene);
        const auto a = All(std::move(loaded)), b = All(std::move(parsed));
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].time, b[i].time);
            EXPECT_EQ(a[i].kind, b[i].kind);
            EXPECT_EQ(a[i].at, b[i].at);
            EXPECT_EQ(a[i].line, b[i].line);
        }
    }
}

// Bytes of a bad word that a terminal would act on (an escape sequence, a CR) are shown escaped, in the
// file's name too: the message stays one line and cannot clear the screen or retitle the window.
TEST(InputScript, ABadWordIsShownWithItsControlBytesEscaped) {
    using namespace std::string_literals;
    struct Case {
        std::string text, name, shown;
    };
    for (const Case& c :
         {Case{"1 \x1b]0;owned\x07 10 10", "taps", "\"\\x1b]0;owned\\x07\""},
          Case{"\x1b[2Jsoon tap", "taps", "\"\\x1b[2Jsoon\""},
          Case{"1 key q\x9b"
               "1m",
               "taps",
               "\"q\\x9b"
               "1m\""},
          Case{"1 ta\0p"s, "taps", "\"ta\\x00p\""}, Case{"1 hop", "my\rtaps", "my\\x0dtaps:1: "}}) {
        SCOPED_TRACE(c.shown);
        try {
            InputScript::Parse(c.text, c.name);
            FAIL() << "no error";
        } catch (const InputScriptError& e) {
            const std::string message = e.what();
            EXPECT_THAT(message, HasSubstr(c.shown));
            EXPECT_FALSE(std::any_of(message.begin(), message.end(), [](char b) {
                return b < 0x20 || b > 0x7e;
            })) << message;
        }
    }
}

// A recording names every key and the pointer's move that took a focus away, and reads back as it was fed.
TEST(InputScript, ARecordingOfEveryKeyAndAMoveReadsBackAsItWasFed) {
    using Fed = platform::InputState::Fed;
    std::vector<Fed> fed;
    for (const auto& [word, key] : kKeyWords) fed.push_back({Fed::Kind::Key, {}, key});
    fed.push_back({Fed::Kind::PointerMoved, {12.5f, 900}});
    TempFolder folder;
    InputRecorder recorder({"1.0", 7, "2_Game", std::nullopt}, {folder / "last-run.txt"});
    recorder.Note(fed, 1.5);
    ASSERT_TRUE(recorder.Finish());
    const auto events = All(InputScript::Load(folder / "last-run.txt"));
    ASSERT_EQ(events.size(), fed.size());
    for (size_t i = 0; i + 1 < fed.size(); ++i) {
        EXPECT_EQ(events[i].kind, InputEvent::Kind::Key);
        EXPECT_EQ(events[i].key, fed[i].key) << kKeyWords[i].first;
    }
    EXPECT_EQ(events.back().kind, InputEvent::Kind::Move);
    EXPECT_EQ(events.back().at, (platform::Vector2{12.5f, 900}));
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

// With 60 frames a second, 0.5 s is frame 30, 1 s is frame 60 and 1.1 s is frame 66. The tap's
// release needs no line of its own and follows on frame 31. Eighty frames reach about 1.33 s, past
// the last event.
TEST(InputScript, EventsLandOnTheFirstFrameThatReachesTheirStampAndATapReleasesOnTheNext) {
    platform::World world;
    auto& log = world.CreateObject("log").AddComponent<EdgeLog>();
    HeadlessFrontend frontend(1.0 / 60, InputScript::Parse("0.5 tap\n1 press 10 20\n1.1 release\n", "s"));
    for (int i = 0; i < 80; ++i) {
        double dt = 0;
        // The frontend must go first: it puts the scripted input into the world and fills in the
        // step, and the log then reads the edges while that same frame runs.
        frontend.BeginFrame(world, dt);
        world.RunFrame(dt);
    }
    EXPECT_THAT(log.edges, ElementsAre("down@30", "up@31", "down@60", "up@66"));
    EXPECT_EQ(world.input().position, (platform::Vector2{270, 480}));  // the release had no position
}

}  // namespace
}  // namespace app
