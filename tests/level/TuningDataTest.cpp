/*
 * Checks tuning data from both ends. The first tests evaluate curves and float-to-int conversion
 * directly; the later ones feed small JSON texts to the settings and template loaders and compare
 * the resulting message. Loading reports trouble by throwing AssetError, which the fixture's
 * helpers turn into a string, with "" standing for success. ExpectOutcome then looks for the place
 * and the reason in that string, so a change of wording in a loader's message shows up here.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "level/LevelSettings.h"
#include "platform/base/AssetError.h"
#include "platform/core/Math.h"
#include "platform/data/AssetFolder.h"
#include "platform/data/Curve.h"
#include "platform/data/DataAsset.h"
#include "platform/data/FieldIO.h"
#include "platform/data/Template.h"
#include "support/TempFolder.h"

namespace {

using ::testing::HasSubstr;

// A curve built without keys must give back its input, so 37.5 evaluates to 37.5 within the
// tolerance. The cast at the end drops the fraction: 6.9 counts as 6, not 7.
TEST(Curve, DefaultIsTheStraightLineThroughZeroAndHundred) {
    const platform::Curve c;
    for (float t : {0.0f, 12.0f, 37.5f, 100.0f}) EXPECT_NEAR(c.Evaluate(t), t, 1e-4) << t;
    EXPECT_EQ(static_cast<int>(c.Evaluate(6.9f)), 6);
}

// The keys carry non-zero tangents on their inner sides (2 and 3). Outside the keys these must not
// extend the curve: t = -10 stays at 40 and t = 1000 stays at 200. Both end keys themselves are
// cases too, so the boundary belongs to the held value.
TEST(Curve, HeldAtItsEndKeysOutsideThem) {
    const platform::Curve c({{5, 40, 0, 2}, {50, 200, 3, 0}});
    struct Case {
        float t, expected;
    };
    for (const Case k : {Case{-10, 40}, Case{5, 40}, Case{50, 200}, Case{1000, 200}})
        EXPECT_FLOAT_EQ(c.Evaluate(k.t), k.expected) << k.t;
}

TEST(Curve, FollowsItsTangentsBetweenKeys) {
    // Flat tangents give an ease in and out: half way the value is half way, a quarter in it lags behind.
    const platform::Curve c({{0, 0, 0, 0}, {10, 10, 0, 0}});
    EXPECT_NEAR(c.Evaluate(5), 5, 1e-5);
    // With flat tangents the cubic is 3u² - 2u³ of the rise. At u = 0.25 that is 0.1875 - 0.03125
    // = 0.15625, times 10 gives 1.5625, where a straight line would give 2.5.
    EXPECT_NEAR(c.Evaluate(2.5f), 1.5625f, 1e-5);
}

TEST(Curve, HighestIsItsLargestValueAnywhereEvenBetweenKeys) {
    struct Case {
        platform::Curve curve;
        double highest;
    };
    // With both end values 0 and a slope m only out of the first key, the curve over a span w is
    // m·w·u(1-u)². That peaks at u = 1/3 with 4/27 of m·w, about 1481.48 for m = 10000. In the
    // last case m·w is 9e76, far past the float range, so the peak has to be worked out and
    // returned in double.
    const Case cases[] = {
        {platform::Curve(), 100},
        {platform::Curve({{0, 5, 0, 0}}), 5},
        {platform::Curve({{0, 9, 0, 0}, {10, 1, 0, 0}}), 9},
        // A steep tangent out of a key overshoots both keys: the peak lies a third of the way along.
        {platform::Curve({{0, 0, 0, 10000}, {1, 0, 0, 0}}), 10000.0 * 4 / 27},
        // Values a float cannot hold are still told.
        {platform::Curve({{0, 0, 0, 3e38f}, {3e38f, 0, 0, 0}}), 3e38 * 3e38 * 4 / 27},
    };
    // The tolerance is relative because the expected peaks run from 5 to about 1e76; one fixed
    // tolerance could not fit both.
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Highest(), c.highest, std::abs(c.highest) * 1e-6);
}

// Converting a float outside the int range, or a NaN, to int is undefined behaviour in C++, so the
// conversion has to clamp before it casts.
TEST(RowCount, BeyondTheIntRangeIsHeldNotUndefined) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const int most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
    struct Case {
        float value;
        int count;
    };
    // Fractions are cut towards zero, so -0.5 gives 0 and not -1. Values too large either way,
    // infinity included, stop at the int limits, and NaN becomes 0.
    for (const Case c : {Case{6.9f, 6}, Case{0.7f, 0}, Case{-0.5f, 0}, Case{1e30f, most}, Case{-1e30f, least},
                         Case{inf, most}, Case{nan, 0}})
        EXPECT_EQ(platform::math::TruncateToInt(c.value), c.count) << c.value;
}

// ---- Level data refused at load ------------------------------------------------------------------

/// `said` is "" for data that loads, else it names where and what: `where` followed by `says`.
void ExpectOutcome(const std::string& said, const std::string& where, const char* says) {
    // Success needs its own branch: an empty `says` would otherwise search for `where` alone,
    // which a message-free load does not contain.
    if (*says == '\0')
        EXPECT_EQ(said, "");
    else
        EXPECT_THAT(said, HasSubstr(where + says));
}

// Gives each test its own temporary asset folder. The asset folder is set through a static call
// and outlives the fixture object, so TearDown has to clear it before the member `folder` is
// destroyed.
class LevelData : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(folder / "data");
        platform::AssetFolder::Set(folder.Path());
    }
    void TearDown() override { platform::AssetFolder::Set(""); }
    /// The message loading this data gives, or "" when it loads.
    std::string LevelSettingsError(const std::string& name, const std::string& text) {
        // The loader is given the bare name, while the text is stored as data/<name>.json; the two
        // must keep matching for Load to find it.
        platform::tests::TempFolder::Write(folder / ("data/" + name + ".json"), text);
        try {
            // The loaded settings are dropped, as just the outcome matters. An exception that is
            // not an AssetError passes through the handler and fails the test.
            platform::Asset<level::LevelSettings>::Load(name);
        } catch (const platform::AssetError& e) {
            return e.what();
        }
        return "";
    }
    static std::string TemplateError(const std::string& text) {
        try {
            // The second argument is a label for messages; the template comes from the parsed
            // text, and nothing is written under that path. The tests expect messages to begin
            // with it.
            platform::Template::FromJson(nlohmann::json::parse(text), "templates/Probe.json");
        } catch (const platform::AssetError& e) {
            return e.what();
        }
        return "";
    }
    platform::tests::TempFolder folder;
};

TEST_F(LevelData, LevelSettingsNeedARecordAndASaneNumberOfPowerUps) {
    struct Case {
        const char* name;
        const char* text;
        const char* says;
    };
    // The cases sit on both sides of the limit: 100 power-ups load, a billion do not, and -1 is
    // accepted. Five billion exceeds the 32-bit maximum of 2147483647, so it must be refused as a
    // number and not wrap round to a value that might pass. Record indexes in messages start at 0,
    // so Levels[1] is the second record.
    const Case cases[] = {
        {"EmptyList", R"({"Levels": []})", R"(field "Levels": expected at least one level record)"},
        {"NoList", R"({})", R"(field "Levels": expected at least one level record)"},
        {"TooManyPowerUps", R"({"Levels": [{"PowerUpAmount": 1}, {"PowerUpAmount": 1000000000}]})",
         R"(field "Levels[1].PowerUpAmount": at most 100 power-ups, not 1000000000)"},
        {"PowerUpsBeyond32Bits", R"({"Levels": [{"PowerUpAmount": 5000000000}]})",
         R"(field "Levels[0].PowerUpAmount": expected a whole number from)"},
        {"Sane", R"({"Levels": [{"PowerUpAmount": 100}, {"PowerUpAmount": -1}]})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name serves as file name and as part of the expected location, for example
        // "data/EmptyList.json: EmptyList: ". Renaming a case therefore changes both together.
        ExpectOutcome(LevelSettingsError(c.name, c.text),
                      std::string("data/") + c.name + ".json: " + c.name + ": ", c.says);
    }
}

TEST_F(LevelData, AChunkNeedsBothMarkersWithHighAboveLow) {
    // Builds a template whose two children are the markers, with `fields` deciding which of them
    // the component refers to. That separates a missing reference from markers at wrong heights.
    auto chunk = [](const char* fields, float high, float low) {
        return R"({"name": "Chunk", "components": [{"type": "Chunck", "fields": )" + std::string(fields) +
               R"(}], "children": [{"name": "High", "position": [0, )" + std::to_string(high) +
               R"(]}, {"name": "Low", "position": [0, )" + std::to_string(low) + "]}]}";
    };
    const char* both = R"({"High": "Chunk/High", "Low": "Chunk/Low"})";
    struct Case {
        std::string text;
        const char* says;
    };
    // A null reference and an absent field are both refused. Equal heights fail as well as swapped
    // ones, so the High marker must be strictly higher.
    const Case cases[] = {
        {chunk(R"({"High": null, "Low": "Chunk/Low"})", 7, -7),
         R"(field "High": a chunk needs its High marker)"},
        {chunk(R"({"High": "Chunk/High"})", 7, -7), R"(field "Low": a chunk needs its Low marker)"},
        {chunk(both, -7, 7), R"(field "High": the High marker (y -7) must lie above the Low marker (y 7))"},
        {chunk(both, 2, 2), R"(field "High": the High marker (y 2) must lie above)"},
        {chunk(both, 7, -7), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ExpectOutcome(TemplateError(c.text), "templates/Probe.json: Chunk: Chunck: ", c.says);
    }
}

TEST_F(LevelData, TheRowCurveStaysWithinTheDesignersLimit) {
    auto shaft = [](const char* rows) {
        return R"({"name": "Shaft", "components": [{"type": "AllSettings", "fields": {"AmountOfRingsOnSide": {"keys": )" +
               std::string(rows) + "}}}]}";
    };
    struct Case {
        const char* keys;
        const char* says;
    };
    // The limit applies to the curve's peak, not to its keys: the third case has both keys at 0
    // yet reaches 10000 · 4/27 = 1481.48. 1e39 does not fit a float and is refused as not finite
    // before any row limit is named. 1000.5 passes, since its whole part is 1000, and a hugely
    // negative key passes because the limit is an upper one.
    const Case cases[] = {
        {"[[0, 5], [100, 1e30]]",
         R"(field "AmountOfRingsOnSide": at most 1000 rows, but the curve reaches 1e+30)"},
        {"[[0, 5], [100, 1e39]]", R"(field "AmountOfRingsOnSide": curve keys hold finite numbers)"},
        {"[[0, 0, 0, 10000], [1, 0, 0, 0]]",
         R"(field "AmountOfRingsOnSide": at most 1000 rows, but the curve reaches 1481.48)"},
        {"[[0, 5], [100, 1000.5]]", ""},
        {"[[0, -1e30], [100, 16]]", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ExpectOutcome(TemplateError(shaft(c.keys)), "templates/Probe.json: Shaft: AllSettings: ", c.says);
    }
}

TEST(LevelSettings, GetLevelTakesTheLastRecordPastTheList) {
    level::LevelSettings s;
    s.Levels = {{true, false, false, 1}, {false, true, false, 2}, {false, false, true, 3}};
    struct Case {
        int index, powerUps;
    };
    // Index 2 is the last real record and index 7 lies past the end; both must give the record
    // with 3 power-ups.
    for (const Case c : {Case{0, 1}, Case{2, 3}, Case{7, 3}})
        EXPECT_EQ(s.GetLevel(c.index).PowerUpAmount, c.powerUps);
}

}  // namespace
