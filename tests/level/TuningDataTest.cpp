#include <gtest/gtest.h>

#include "level/LevelSettings.h"
#include "platform/data/Curve.h"

namespace {

TEST(Curve, DefaultIsTheStraightLineThroughZeroAndHundred) {
    const platform::Curve c;
    for (float t : {0.0f, 12.0f, 37.5f, 100.0f}) EXPECT_NEAR(c.Evaluate(t), t, 1e-4) << t;
    EXPECT_EQ(static_cast<int>(c.Evaluate(6.9f)), 6);
}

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
    EXPECT_NEAR(c.Evaluate(2.5f), 1.5625f, 1e-5);
}

TEST(LevelSettings, GetLevelTakesTheLastRecordPastTheList) {
    level::LevelSettings s;
    s.Levels = {{true, false, false, 1}, {false, true, false, 2}, {false, false, true, 3}};
    struct Case {
        int index, powerUps;
    };
    for (const Case c : {Case{0, 1}, Case{2, 3}, Case{7, 3}})
        EXPECT_EQ(s.GetLevel(c.index).PowerUpAmount, c.powerUps);
}

}  // namespace
