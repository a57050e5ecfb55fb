// The real executable as scripts and tools see it: usage, refusals with exit code 2, malformed assets,
// and the state dump after a headless run of the demo scene.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../support/Picture.h"
#include "../support/TempFolder.h"
#include "app/CommandLine.h"
#include "platform/persist/DataFolder.h"
#include "platform/persist/PreferenceStore.h"
#include "support/CaseName.h"

namespace app {
namespace {

using platform::tests::TempFolder;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// What one run left behind: its exit code and the full text of both output streams. The code stays
// -1 when system() reports no normal exit, a value that none of the tests expects.
struct Outcome {
    int code = -1;
    std::string out, err;
};

// Wraps a string in single quotes for the shell, where nothing but the quote itself is special. An
// inner quote closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the built program through the shell. GoogleTest makes a new fixture object for each test,
// so `folder` is fresh per test, but several runs inside one test share it and its data folder
// unless the test removes that first.
class Executable : public ::testing::Test {
  protected:
    // `env` is put in front of the command unquoted, so it can be a variable assignment or a
    // wrapper command such as timeout; the caller quotes any path inside it. Both streams go to
    // files that the next Run in the same test overwrites.
    Outcome Run(const std::vector<std::string>& args, const std::string& env = "") {
        // Appended piece by piece: chains of temporaries trip a false overlap warning in GCC 12 at -O3.
        std::string command = env;
        command.append(" ").append(Quote(MUMBO_EXE));
        for (const auto& a : args) command.append(" ").append(Quote(a));
        command.append(" >").append(Quote(folder / "out")).append(" 2>").append(Quote(folder / "err"));
        // With empty standard input a program that reads it meets end of file instead of waiting
        // on the terminal.
        command.append(" </dev/null");
        const int status = std::system(command.c_str());
        // system() returns a wait status, not the exit code: on Linux an exit with 2 arrives as
        // 512, and WEXITSTATUS turns it back into 2.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, TempFolder::Read(folder / "out"),
                TempFolder::Read(folder / "err")};
    }
    // A path only: building it creates nothing on disk, so a test can first put a store, a plain
    // file or leftovers there.
    std::string Data() const { return folder / "data"; }
    TempFolder folder;
};

TEST_F(Executable, HelpPrintsUsageAndSucceeds) {
    const Outcome o = Run({"--help"});
    EXPECT_EQ(o.code, 0);
    EXPECT_THAT(o.out, StartsWith("usage: mumbo [--headless]"));
    EXPECT_THAT(o.out, HasSubstr("--dump-state FILE"));
    // Help that was asked for is ordinary output, so the error stream stays empty.
    EXPECT_EQ(o.err, "");
}

// One command line that must be refused. The table is built before the test's folder exists, so
// "@bad_input" and "@missing" stand for paths that the test fills in; `mentions` is text the error
// has to contain.
struct RefusalCase {
    // Becomes the end of the test's name, so it must be unique in the table and made of letters
    // and digits.
    const char* name;
    std::vector<std::string> args;
    const char* mentions;
};

class Refusals : public Executable, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, PrintOneLineAndExitWithTwo) {
    TempFolder::Write(folder / "bad_input", "0.5 tap\n0.7 hop 10 10\n");
    std::vector<std::string> args = GetParam().args;
    // substr(1) drops the "@". Nothing writes a file called "missing", so that path leads to a
    // file that cannot be opened.
    for (auto& a : args)
        if (a == "@bad_input" || a == "@missing") a = folder / a.substr(1);
    // Added after the case's own arguments on purpose for MissingValue: there --data-dir follows
    // --frames directly, and the program must report the missing value instead of taking the next
    // flag for it.
    args.insert(args.end(), {"--data-dir", Data()});
    const Outcome o = Run(args);
    EXPECT_EQ(o.code, 2);
    EXPECT_THAT(o.err, StartsWith("mumbo: "));
    EXPECT_THAT(o.err, HasSubstr(GetParam().mentions));
    // One newline in all means the message is a single line, with no usage text or second error
    // behind it.
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_EQ(o.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, Refusals,
    ::testing::Values(
        RefusalCase{"UnknownFlag", {"--bogus"}, "--bogus"},
        RefusalCase{"MissingValue", {"--headless", "--frames"}, "--frames needs a value"},
        RefusalCase{"NegativeFrames", {"--frames", "-3"}, "--frames"},
        RefusalCase{"NotANumber", {"--seed", "lucky"}, "--seed"},
        RefusalCase{"ZeroFrameTime", {"--dt", "0"}, "--dt"},
        RefusalCase{"ScreenshotSizeWithoutHeight", {"--screenshot-size", "960"}, "WIDTHxHEIGHT"},
        RefusalCase{"ScreenshotSizeTooLarge", {"--screenshot-size", "960x9000"}, "WIDTHxHEIGHT"},
        RefusalCase{"UnknownScene", {"--headless", "--scene", "Nowhere"}, "Nowhere"},
        RefusalCase{"UnknownSceneIndex", {"--headless", "--scene", "99"}, "99"},
        RefusalCase{"UnreadableInput", {"--headless", "--input", "@missing"}, "missing"},
        RefusalCase{"BadInputLine", {"--headless", "--input", "@bad_input"}, "bad_input:2: "},
        RefusalCase{"PreviewWithoutPicture", {"--preview-level", "3"}, "--screenshot"},
        RefusalCase{
            "PreviewOfNoLevel", {"--preview-level", "last", "--screenshot", "x.png"}, "--preview-level"}),
    CaseName());

// A failure shows a box that waits for a click only in a window a player opened to play in; a run that
// a script started and bounded reports on the standard error alone, so that its caller never hangs.
TEST(CommandLine, OnlyAPlayersOwnWindowShowsFailuresInABox) {
    const struct {
        std::vector<std::string> args;
        bool boxed;
    } cases[] = {
        {{}, true},
        {{"--fullscreen", "--data-dir", "d", "--seed", "4", "--scene", "2_Game"}, true},
        {{"--record", "r.txt"}, true},
        {{"--frames", "300"}, false},
        {{"--input", "taps.txt"}, false},
        {{"--screenshot", "s.png"}, false},
        {{"--headless"}, false},
        {{"--preview-level", "3", "--screenshot", "p.png"}, false},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        EXPECT_EQ(app::ParseCommandLine(c.args).PlayerFacing(), c.boxed) << line;
    }
}

// Takes a numbered level and the endless shaft in turn. Both runs get the same data folder, so the
// check after the loop covers the two of them.
TEST_F(Executable, APreviewDrawsTheWholeShaftAsOneTallPictureAndPlaysNothing) {
    struct Case {
        const char* level;
        int atLeastTall;  // pixels
    };
    for (const Case c : {Case{"20", 2000}, Case{"endless", 10000}}) {
        SCOPED_TRACE(c.level);
        const std::string png = folder / (std::string(c.level) + ".png");
        const Outcome o =
            Run({"--preview-level", c.level, "--seed", "4", "--screenshot", png, "--data-dir", Data()});
        ASSERT_EQ(o.code, 0) << o.err;
        const platform::tests::Picture p(png);
        ASSERT_TRUE(p.loaded());
        EXPECT_GT(p.height(), c.atLeastTall);
        // The picture must be more than three times as tall as wide: at a height of 2400 pixels
        // the width has to stay below 800.
        EXPECT_LT(p.width(), p.height() / 3);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "data/prefs.sqlite3"))
        << "the player's store is never touched";
}

TEST_F(Executable, AMalformedSceneStopsWithItsFileObjectAndField) {
    std::filesystem::create_directories(folder / "assets/scenes");
    TempFolder::Write(
        folder / "assets/scenes/broken.json",
        R"({"objects": [{"name": "Box", "components": [{"type": "DelayedCaller", "fields": {"Calls": "many"}}]}]})");
    const Outcome o = Run({"--headless", "--scene", "broken", "--data-dir", Data()},
                          "MUMBO_ASSET_DIR=" + Quote(folder / "assets"));
    EXPECT_EQ(o.code, 3);
    EXPECT_THAT(o.err, HasSubstr("broken.json: Box: DelayedCaller: field \"Calls\": expected a number"));
}

TEST_F(Executable, AScreenshotCanBeTakenAsALandscapeWindowShowsTheGame) {
    const std::string png = folder / "wide.png";
    // The size is read as width, then height, and the picture must match it to the pixel.
    const Outcome o = Run({"--headless", "--frames", "2", "--data-dir", Data(), "--screenshot", png,
                           "--screenshot-size", "960x540"});
    ASSERT_EQ(o.code, 0) << o.err;
    const platform::tests::Picture picture(png);
    ASSERT_TRUE(picture.loaded());
    EXPECT_EQ(picture.width(), 960);
    EXPECT_EQ(picture.height(), 540);
}

// SDL and the fifty-odd libraries it brings are loaded only by what draws, plays or opens a window. The
// system's loader lists what it loads (LD_DEBUG=files).
TEST_F(Executable, OnlyARunThatDrawsLoadsSdl) {
    struct Case {
        const char* name;
        std::vector<std::string> extra;
        bool loadsSdl;
    };
    const std::string png = folder / "shot.png";
    for (const Case& c : {Case{"headless", {}, false}, Case{"screenshot", {"--screenshot", png}, true}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--headless", "--frames", "2", "--data-dir", Data()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        // The loader writes its list to standard error, which is why o.err is searched here
        // instead of being expected empty.
        const Outcome o = Run(args, "LD_DEBUG=files");
        ASSERT_EQ(o.code, 0) << o.err;
        ASSERT_THAT(o.err, HasSubstr("file=libstdc++"));  // the loader did list its files
        // Tested in both directions: a plain headless run must not name the library, and a run
        // with a screenshot must. Without the second case a misspelt library name would pass
        // unnoticed.
        EXPECT_EQ(o.err.find("file=libSDL2-2.0.so") != std::string::npos, c.loadsSdl);
    }
    // Written by the screenshot case, the one that was given this path.
    EXPECT_TRUE(platform::tests::Picture(png).loaded());
}

// Returns an object's keys sorted, so comparing them with a full list catches a missing key as
// well as an extra one. Expected lists must be in byte order, where capitals come before small
// letters.
std::vector<std::string> Keys(const nlohmann::json& j) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : j.items()) keys.push_back(k);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Finds an object of the dump by its full path, such as Demo/Waiter, or returns nullptr. The
// result points into `dump`, which must outlive it. On a const json, operator[] needs the key to
// exist, so "objects" and each "path" must be present.
const nlohmann::json* Object(const nlohmann::json& dump, const std::string& path) {
    for (const auto& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

TEST_F(Executable, TheDumpOfTheDemoHasExactlyTheKeysAndShowsWhatRan) {
    {
        // The block ends this store's life before the game opens the same folder. The flush is
        // asserted because the last check of the test expects this value in the dump.
        platform::PreferenceStore prefs(Data());
        prefs.SetInt("Level", 4);
        ASSERT_TRUE(prefs.Flush());
    }
    const std::string dumpFile = folder / "state.json";
    const Outcome o = Run({"--headless", "--scene", "demo", "--frames", "120", "--seed", "7", "--data-dir",
                           Data(), "--dump-state", dumpFile});
    ASSERT_EQ(o.code, 0) << o.err;
    const nlohmann::json d = nlohmann::json::parse(TempFolder::Read(dumpFile));

    using V = std::vector<std::string>;
    // The lists are exact: adding, renaming or dropping a key of the dump means changing them here
    // too.
    EXPECT_EQ(Keys(d),
              (V{"classWide", "frame", "objects", "prefs", "scene", "time", "timeScale", "unscaledTime"}));
    EXPECT_EQ(Keys(d["scene"]), (V{"index", "name"}));
    const nlohmann::json* waiter = Object(d, "Demo/Waiter");
    ASSERT_NE(waiter, nullptr);
    EXPECT_EQ(Keys(*waiter), (V{"active", "activeInHierarchy", "components", "localScale", "name", "path",
                                "position", "rotation", "tag"}));
    EXPECT_EQ(Keys((*waiter)["components"][0]), (V{"enabled", "fields", "type"}));

    EXPECT_EQ(d["frame"], 120);
    // No --dt is given, so 120 frames of 1/60 s make 2.0 s; the tolerance takes up the rounding of
    // the sum.
    EXPECT_NEAR(d["unscaledTime"].get<double>(), 2.0, 1e-9);
    EXPECT_EQ(d["scene"]["name"], "demo");
    EXPECT_EQ((*waiter)["tag"], "Untagged");
    EXPECT_EQ((*waiter)["components"][0]["type"], "RoutineWaiter");
    EXPECT_EQ((*waiter)["components"][0]["fields"]["State"], "done");
    EXPECT_EQ((*waiter)["components"][0]["fields"]["Watched"], nullptr);  // its target went at frame 30
    // A destroyed object is absent from the dump, not listed as inactive.
    EXPECT_EQ(Object(d, "Demo/Doomed"), nullptr);
    // The same three calls are seen twice, in the object's own field and in the class-wide total,
    // which belongs to no object and has its own section.
    EXPECT_EQ((*Object(d, "Demo/Caller"))["components"][0]["fields"]["Count"], 3);
    EXPECT_EQ(d["classWide"]["DelayedCaller.totalCalls"], 3);
    EXPECT_EQ((*Object(d, "Demo/Swinger"))["position"].size(), 3u);
    // Compares the whole section: the run must keep the stored Level and add no preference of its
    // own.
    EXPECT_EQ(d["prefs"], nlohmann::json::parse(R"({"Level": 4})"));
}

// Headless the rescue countdown runs on the frames, not on the machine: an endless run dies, is offered
// the rescue, lets the countdown run out and restarts, the same way twice, to the byte.
TEST_F(Executable, AHeadlessRunThroughADeathAnOfferAndARestartRepeatsByteForByte) {
    // The first tap only arms the ball, giving it gravity and its collider. With no tap after it,
    // the ball falls until it meets something.
    TempFolder::Write(folder / "taps", "0.5 tap\n");
    std::string dumps[2];
    for (std::string& dump : dumps) {
        // Preferences left by the first run would give the second a different start, so each
        // begins with an empty folder.
        std::filesystem::remove_all(Data());
        {
            platform::PreferenceStore prefs(Data());
            prefs.SetInt("GameType", 1);
            ASSERT_TRUE(prefs.Flush());
        }
        const std::string dumpFile = folder / "state.json";
        // Fifty seconds: time for the falling ball to meet a hazard in whatever shaft the seed builds, and
        // for the countdown after it; the restarted ball hangs untouchable until a tap.
        const Outcome o = Run({"--headless", "--scene", "2_Game", "--frames", "3000", "--seed", "5",
                               "--input", folder / "taps", "--data-dir", Data(), "--dump-state", dumpFile});
        ASSERT_EQ(o.code, 0) << o.err;
        dump = TempFolder::Read(dumpFile);
    }
    // Comparing inside EXPECT_TRUE keeps a failure from printing both dumps in full.
    EXPECT_TRUE(dumps[0] == dumps[1]) << "the two dumps differ";
    const nlohmann::json d = nlohmann::json::parse(dumps[0]);
    // One load of the game scene leaves TotalGames at 0, as the signal test below expects, so 1
    // stands for one restart.
    EXPECT_EQ(d["prefs"]["TotalGames"], 1) << "the game scene was made a second time: the run restarted";
    EXPECT_EQ(d["timeScale"], 1);
}

// A play count below 0 in the store (a hand edit) plays as level 0, in both modes, instead of ending the
// game on every start.
TEST_F(Executable, ANegativeStoredPlayCountPlaysAsTheFirstLevelInBothModes) {
    // The folder is emptied for each mode, so the second does not start from what the first
    // stored.
    for (const int gameType : {0, 1}) {
        SCOPED_TRACE(gameType);
        std::filesystem::remove_all(Data());
        {
            platform::PreferenceStore prefs(Data());
            prefs.SetInt("Level", -1);
            prefs.SetInt("GameType", gameType);
            ASSERT_TRUE(prefs.Flush());
        }
        const Outcome o = Run({"--headless", "--scene", "2_Game", "--frames", "30", "--data-dir", Data()});
        EXPECT_EQ(o.code, 0) << o.err;
        // The bad count is accepted silently: even a warning would fail here.
        EXPECT_EQ(o.err, "");
    }
}

// A template without a component the code relies on stops the game before it starts (exit 3), naming the
// template's file, the component and the one missing.
TEST_F(Executable, ATemplateLackingAComponentTheGameNeedsStopsWithANamedError) {
    struct Case {
        const char* templateName;
        const char* component;
        const char* mentions;
    };
    for (const Case c :
         {Case{"Hazard", "SpriteRenderer",
               "templates/Hazard.json: Hazard: DeadTrigger: needs a SpriteRenderer component on its object"},
          Case{"Music", "AudioSource",
               "templates/Music.json: Music: BackMusic: needs an AudioSource component on its object"},
          Case{"BackgroundFar", "SpriteRenderer",
               "templates/BackgroundFar.json: BackgroundFar: RandomBGColor: needs a SpriteRenderer component "
               "on its "
               "object"}}) {
        SCOPED_TRACE(c.templateName);
        const std::filesystem::path assets = folder / "assets";
        std::filesystem::remove_all(assets);
        std::filesystem::copy(MUMBO_ASSET_DIR, assets, std::filesystem::copy_options::recursive);
        const std::string file = assets / "templates" / (std::string(c.templateName) + ".json");
        nlohmann::json t = nlohmann::json::parse(TempFolder::Read(file));
        auto& components = t["components"];
        components.erase(std::remove_if(components.begin(), components.end(),
                                        [&](const nlohmann::json& k) { return k["type"] == c.component; }),
                         components.end());
        TempFolder::Write(file, t.dump());
        const Outcome o = Run({"--headless", "--scene", "2_Game", "--frames", "120", "--data-dir", Data()},
                              "MUMBO_ASSET_DIR=" + Quote(assets));
        EXPECT_EQ(o.code, 3) << o.err;
        EXPECT_THAT(o.err, HasSubstr(c.mentions));
    }
}

// Designer data that would break the game later (an empty level list at play count 5, a chunk without
// its marker, counts that run out of memory, a camera at infinity) stops it before it starts, named.
TEST_F(Executable, DesignerDataOutOfRangeStopsTheGameBeforeItStarts) {
    using Pointer = nlohmann::json::json_pointer;
    struct Case {
        const char* file;     // in the assets
        const char* pointer;  // the value replaced ("" for the whole file)
        const char* value;
        const char* mentions;
    };
    for (const Case c : {
             Case{"data/LevelSettings.json", "/Levels", "[]",
                  "LevelSettings: field \"Levels\": expected at least one level record"},
             Case{"data/LevelSettings.json", "", "{}",
                  "LevelSettings: field \"Levels\": expected at least one level record"},
             Case{"data/LevelSettings.json", "/Levels/3/PowerUpAmount", "5000000000",
                  "field \"Levels[3].PowerUpAmount\": expected a whole number from"},
             Case{"data/LevelSettings.json", "/Levels/20/PowerUpAmount", "1000000000",
                  "field \"Levels[20].PowerUpAmount\": at most 100 power-ups"},
             Case{"templates/Chunk1.json", "/components/0/fields/High", "null",
                  "Chunk1.json: Chunk1: Chunck: field \"High\": a chunk needs its High marker"},
             Case{"templates/Chunk2.json", "/children/0/position", "[0, -8]",
                  "Chunk2: Chunck: field \"High\": the High marker (y -8) must lie above the Low marker (y "
                  "-6.5)"},
             Case{"templates/Shaft.json", "/components/0/fields/AmountOfRingsOnSide/keys/6", "[100, 1e30]",
                  "Shaft: AllSettings: field \"AmountOfRingsOnSide\": at most 1000 rows, but the curve "
                  "reaches 1e+30"},
             Case{"templates/Shaft.json", "/components/0/fields/StartPosition/keys/0", "[0, 1e38]",
                  "Shaft.json: Shaft: AllSettings: field \"StartPosition\": expected a distance in world "
                  "units from 0 "
                  "to 10000, but the curve reaches"},
             Case{"templates/Hazard.json", "/components/1/fields/radius", "1e30",
                  "Hazard.json: Hazard: CircleCollider2D: field \"radius\": expected a length in world units "
                  "above 0 "
                  "to 10000, not 1e+30"},
             Case{"templates/Hazard.json", "/components/2/fields/sortingOrder", "5000000000",
                  "Hazard: SpriteRenderer: field \"sortingOrder\": expected a whole number from"},
             Case{"templates/Ball.json", "/components/0/fields/mass", "-1",
                  "Ball: Rigidbody2D: field \"mass\": expected a mass from 0 to 1e+06, not -1"},
             Case{"templates/MainCamera.json", "/position", "[0, 1e39, -10]",
                  "Main Camera: field \"position\": expected finite numbers"},
         }) {
        SCOPED_TRACE(std::string(c.file) + " " + c.pointer + " = " + c.value);
        const std::filesystem::path assets = folder / "assets";
        std::filesystem::remove_all(assets);
        std::filesystem::copy(MUMBO_ASSET_DIR, assets, std::filesystem::copy_options::recursive);
        const std::string file = assets / c.file;
        nlohmann::json j = nlohmann::json::parse(TempFolder::Read(file));
        j[Pointer(c.pointer)] = nlohmann::json::parse(c.value);
        TempFolder::Write(file, j.dump());
        const Outcome o = Run({"--headless", "--scene", "2_Game", "--frames", "5", "--data-dir", Data()},
                              "MUMBO_ASSET_DIR=" + Quote(assets));
        EXPECT_EQ(o.code, 3) << o.err;
        EXPECT_THAT(o.err, HasSubstr(c.mentions));
    }
}

// A name of any kind of asset that would lead out of the asset folder is refused as no name of its kind,
// before anything is read there: a scene in the build list or on the command line, a template, a
// sprite, a sound and a data asset named by a field.
TEST_F(Executable, AnAssetNameThatLeavesTheAssetFolderIsRefused) {
    using Pointer = nlohmann::json::json_pointer;
    struct Case {
        const char* file;     // in the assets ("" for none)
        const char* pointer;  // the value replaced
        const char* name;     // its new value; "@" stands for the folder outside the assets
        const char* scene;    // --scene
        const char* mentions;
    };
    const std::filesystem::path outside = folder / "outside";
    std::filesystem::create_directories(outside);
    for (const Case c : {
             Case{"scenes/build.json", "/scenes/0", "../../outside/evil", "0",
                  "build.json: field \"scenes[0]\": \"../../outside/evil\" is not a scene name"},
             Case{"", "", "", "../../outside/evil", "\"../../outside/evil\" is not a scene name"},
             Case{"templates/Hazard.json", "/components/2/fields/sprite", "@/evil", "2_Game",
                  "is not a sprite name"},
             Case{"templates/Hazard.json", "/components/2/fields/sprite", "../../outside/evil", "2_Game",
                  "\"../../outside/evil\" is not a sprite name"},
             Case{"templates/Music.json", "/components/0/fields/clip", "../../outside/evil", "2_Game",
                  "\"../../outside/evil\" is not a sound name"},
             Case{"templates/Shaft.json", "/components/1/fields/LevelSettings", "../../outside/evil",
                  "2_Game", "\"../../outside/evil\" is not a data asset name"},
             Case{"templates/Shaft.json", "/children/4/template", "../../outside/evil", "2_Game",
                  "\"../../outside/evil\" is not a template name"},
         }) {
        SCOPED_TRACE(std::string(c.file) + " " + c.pointer + " = " + c.name);
        const std::filesystem::path assets = folder / "assets";
        std::filesystem::remove_all(assets);
        std::filesystem::copy(MUMBO_ASSET_DIR, assets, std::filesystem::copy_options::recursive);
        std::string name = c.name;
        if (name.starts_with("@")) name = outside.string() + name.substr(1);
        if (*c.file) {
            const std::string file = assets / c.file;
            nlohmann::json j = nlohmann::json::parse(TempFolder::Read(file));
            j[Pointer(c.pointer)] = name;
            TempFolder::Write(file, j.dump());
        }
        TempFolder::Write(outside / "evil.json", "{\"objects\": []}");  // what the name would lead to
        const Outcome o = Run({"--headless", "--scene", c.scene, "--frames", "5", "--data-dir", Data()},
                              "MUMBO_ASSET_DIR=" + Quote(assets));
        EXPECT_EQ(o.code, 3) << o.err;
        EXPECT_THAT(o.err, HasSubstr(c.mentions));
    }
}

// ---- The data folder ----------------------------------------------------------------------------

TEST_F(Executable, ADataFolderThatCannotBeUsedExitsWithTheIoCode) {
    // A plain file in the way stops the folder from being created whatever rights the user has,
    // even as root.
    TempFolder::Write(Data(), "a file where the folder should be");
    const Outcome o = Run({"--headless", "--frames", "1", "--data-dir", Data()});
    EXPECT_EQ(o.code, 4) << o.err;
    EXPECT_THAT(o.err, StartsWith("mumbo: "));
    EXPECT_THAT(o.err, HasSubstr(Data()));
}

TEST_F(Executable, ASecondGameOnTheSameDataFolderSaysSoAndExits) {
    // DataFolder is set through static functions, so the setting belongs to the whole test
    // process. It must hold while the child runs, and Reset follows at once so that later tests do
    // not inherit it.
    platform::DataFolder::Set(Data());
    platform::DataFolder::Claim();  // this process plays the first game
    const Outcome o = Run({"--headless", "--frames", "1", "--data-dir", Data()});
    platform::DataFolder::Reset();
    EXPECT_EQ(o.code, 4);
    EXPECT_THAT(o.err, HasSubstr("already running with the data folder " + Data()));
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
}

// A preview builds the game scene, which reads and writes the save: on a folder a game plays in, it is
// refused like a second game, and the save is left as it was.
TEST_F(Executable, APreviewOnAFolderAGameHoldsIsRefusedAndTouchesNothing) {
    std::filesystem::create_directories(Data());
    TempFolder::Write(Data() + "/playerInfo.dat", "not a record: the preview would keep it aside");
    platform::DataFolder::Set(Data());
    platform::DataFolder::Claim();  // this process plays the game
    const Outcome o =
        Run({"--preview-level", "3", "--screenshot", folder / "preview.png", "--data-dir", Data()});
    platform::DataFolder::Reset();
    EXPECT_EQ(o.code, 4) << o.err;
    EXPECT_THAT(o.err, HasSubstr("already running with the data folder " + Data()));
    EXPECT_EQ(TempFolder::Read(Data() + "/playerInfo.dat"), "not a record: the preview would keep it aside");
    EXPECT_FALSE(std::filesystem::exists(Data() + "/playerInfo.dat.damaged"));
}

// Without a display a windowed game does not run on unseen: one line naming the cause, and exit 1.
TEST_F(Executable, AWindowWithoutADisplayFailsWithOneLine) {
    const Outcome o = Run({"--frames", "5", "--data-dir", Data()},
                          // (under the leak checker, its list of the system libraries' leaks it let go
                          // would be more lines)
                          "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "
                          "LSAN_OPTIONS=\"$LSAN_OPTIONS:print_suppressions=0\"");
    EXPECT_EQ(o.code, 1) << o.err;
    EXPECT_THAT(o.err, HasSubstr("no display to show the window on"));
    EXPECT_THAT(o.err, HasSubstr("--headless"));
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
}

TEST_F(Executable, WhatACrashInTheMiddleOfASaveLeftIsRemovedAtStart) {
    std::filesystem::create_directories(Data());
    // The first name is the save file's own plus ".tmp-" and six characters; the second merely
    // contains ".tmp-". The clean-up must tell them apart and leave a stranger's file alone.
    TempFolder::Write(Data() + "/playerInfo.dat.tmp-Ab12Cd", "half a save");
    TempFolder::Write(Data() + "/notes.tmp-mine", "not ours");
    const Outcome o = Run({"--headless", "--frames", "1", "--data-dir", Data()});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_FALSE(std::filesystem::exists(Data() + "/playerInfo.dat.tmp-Ab12Cd"));
    EXPECT_TRUE(std::filesystem::exists(Data() + "/notes.tmp-mine"));
}

// A lost save must not pass for a good exit: the code is 4, as for an unusable data folder, and
// the message says that it happened at quit.
TEST_F(Executable, ASaveThatCannotBeWrittenByTheQuitFailsTheExit) {
    std::filesystem::create_directories(Data() + "/playerInfo.dat");  // nothing can replace a folder
    const Outcome o = Run({"--headless", "--scene", "2_Game", "--frames", "5", "--data-dir", Data()});
    EXPECT_EQ(o.code, 4);
    EXPECT_THAT(o.err, HasSubstr("at quit"));
}

// A stop signal (a kill, Ctrl-C, a closed terminal) ends a headless run as its last frame would: the
// dump is written, the store flushed, the session kept.
TEST_F(Executable, AHeadlessRunEndedByASignalStillDumpsAndFlushes) {
    for (const char* signal : {"TERM", "INT", "HUP"}) {
        SCOPED_TRACE(signal);
        std::filesystem::remove_all(Data());
        const std::string dumpFile = folder / "state.json";
        std::filesystem::remove(dumpFile);
        // `timeout` sends the signal after two seconds and hands back the game's own exit status.
        const Outcome o = Run({"--headless", "--scene", "2_Game", "--frames", "1000000000", "--data-dir",
                               Data(), "--dump-state", dumpFile},
                              std::string("timeout --preserve-status -s ") + signal + " 2");
        EXPECT_EQ(o.code, 0) << o.err;
        EXPECT_TRUE(std::filesystem::exists(dumpFile));
        EXPECT_THAT(TempFolder::Read(Data() + "/last-run.txt"), HasSubstr("\nscene 2_Game\n"));
        EXPECT_EQ(platform::PreferenceStore(Data()).GetInt("TotalGames", -1), 0);
    }
}

// ---- What the game writes by name ----------------------------------------------------------------

// A path that is no regular file is never replaced by one: the null device (here through a link, as a
// test must not risk the real one) is written in place; a folder is refused with the path named and the
// run's exit code saying so, and is left as it was.
TEST_F(Executable, AnOutputPathThatIsNoRegularFileIsWrittenThroughOrRefused) {
    struct Case {
        const char* flag;
        int refusedCode;
    };
    const std::string out = folder / "written";
    for (const Case c : {Case{"--dump-state", 4}, Case{"--record", 4}, Case{"--screenshot", 1}}) {
        SCOPED_TRACE(c.flag);
        std::filesystem::remove_all(out);
        std::filesystem::create_symlink("/dev/null", out);
        const std::vector<std::string> args = {"--headless", "--frames", "3", "--data-dir",
                                               Data(),       c.flag,     out};
        Outcome o = Run(args);
        EXPECT_EQ(o.code, 0) << o.err;
        EXPECT_TRUE(std::filesystem::is_symlink(out));
        EXPECT_EQ(std::filesystem::read_symlink(out), "/dev/null");

        std::filesystem::remove(out);
        std::filesystem::create_directory(out);
        o = Run(args);
        EXPECT_EQ(o.code, c.refusedCode) << o.err;
        EXPECT_THAT(o.err, HasSubstr(out + " is a folder"));
        EXPECT_TRUE(std::filesystem::is_directory(out));
    }
}

TEST_F(Executable, ALastRunThatCannotBeKeptFailsTheExit) {
    std::filesystem::create_directories(Data() + "/last-run.txt");
    const Outcome o = Run({"--headless", "--frames", "3", "--data-dir", Data()});
    EXPECT_EQ(o.code, 4);
    EXPECT_THAT(o.err, HasSubstr("cannot keep the session's input in " + Data() + "/last-run.txt"));
}

// The game's own recording of a long session (here a million taps in one frame: 18 MiB of recording,
// beyond what the game once read back) plays again, to the byte of the dump.
TEST_F(Executable, ARecordingOfAnyLengthPlaysAgain) {
    {
        std::ofstream taps(folder / "taps");
        for (int i = 0; i < 500000; ++i) taps << "0.5 press\n0.5 release\n";
    }
    const std::string recording = folder / "session.txt";
    auto play = [&](const std::vector<std::string>& args) {
        std::filesystem::remove_all(Data());
        std::vector<std::string> all = {"--headless",   "--frames",           "40", "--data-dir", Data(),
                                        "--dump-state", folder / "state.json"};
        all.insert(all.end(), args.begin(), args.end());
        const Outcome o = Run(all);
        EXPECT_EQ(o.code, 0) << o.err;
        return TempFolder::Read(folder / "state.json");
    };
    const std::string recorded = play({"--seed", "3", "--input", folder / "taps", "--record", recording});
    EXPECT_GT(std::filesystem::file_size(recording), 16u << 20);
    EXPECT_EQ(TempFolder::Read(Data() + "/last-run.txt"), TempFolder::Read(recording));
    EXPECT_TRUE(play({"--input", recording}) == recorded) << "the replay's dump differs";
}

// A session is recorded with its seed, scene and frame time; the recording alone plays it again to the
// byte. This one holds a death far enough down for the rescue offer, the video watched to the end, the
// revived ball reaching the finish, then a pause from a lost focus and P.
TEST_F(Executable, ARecordedSessionThroughADeathARescueAndAFinishReplaysByteForByte) {
    // The tap at 0.5 s arms the ball and the one at 6.0 s needs coordinates to hit a button.
    // Reviving clears the armed state after a tenth of a second, so the tap at 12 s arms the ball
    // again and lets it fall on.
    TempFolder::Write(folder / "taps",
                      "0.5 tap\n6.0 tap 270 624  # CONTINUE on the offer\n12 tap\n"
                      "16 focus-lost\n17 key p\n");
    // Kept outside the data folder, which `play` deletes before each run.
    const std::string recording = folder / "session.txt";
    // Plays one session from an empty data folder and returns its dump. Scene, seed and input are
    // left to the caller, so the replay can leave them out. The 1200 frames are twenty seconds,
    // past the last scripted event at 17 s.
    auto play = [&](const std::vector<std::string>& args) {
        std::filesystem::remove_all(Data());
        std::vector<std::string> all = {"--headless",   "--frames",           "1200", "--data-dir", Data(),
                                        "--dump-state", folder / "state.json"};
        all.insert(all.end(), args.begin(), args.end());
        const Outcome o = Run(all);
        EXPECT_EQ(o.code, 0) << o.err;
        return TempFolder::Read(folder / "state.json");
    };
    const std::string recorded =
        play({"--scene", "2_Game", "--seed", "5", "--input", folder / "taps", "--record", recording});
    // Must be read before the replay, which starts by deleting the data folder.
    const std::string kept = TempFolder::Read(std::filesystem::path(Data()) / "last-run.txt");
    const std::string text = TempFolder::Read(recording);
    EXPECT_EQ(kept, text) << "the last run is kept in the data folder too";
    EXPECT_THAT(text, HasSubstr("\nseed 5\n"));
    EXPECT_THAT(text, HasSubstr("\nscene 2_Game\n"));
    // 1/60 has no exact decimal form, so only its first digits are compared.
    EXPECT_THAT(text, HasSubstr("\ndt 0.01666"));
    EXPECT_THAT(text, HasSubstr(" press 270 624\n"));
    EXPECT_THAT(text, HasSubstr(" focus-lost\n"));

    // Neither scene nor seed is passed: both have to come from the recording, or the dumps would
    // not match.
    const std::string replayed = play({"--input", recording});
    EXPECT_TRUE(recorded == replayed) << "the replay's dump differs";
    const nlohmann::json d = nlohmann::json::parse(recorded);
    EXPECT_EQ(d["prefs"]["Level"], 1) << "the finish was reached";
    EXPECT_EQ(d["prefs"]["TotalGames"], 0) << "the run was never restarted";
    // A run starts with the flag true and the first death clears it. A second death would set it
    // again and restart, so false stands for one death without a restart.
    EXPECT_EQ(d["classWide"]["GamePlayHandler.canRestart"], false) << "the ball died and was rescued";
    EXPECT_EQ(d["classWide"]["PauseMenu.Instance"], "Interface/Pause");
}

}  // namespace
}  // namespace app
