/*
 * Checks how depth turns into points, progress and a stored best. The ball is moved by hand and
 * one frame is run, in which the calculation reads the position, adds to the running total and
 * updates the label, bar and preference. The totals are static and separate for each mode, so they
 * outlast a stage until the next one resets them.
 */
#include "run/PointCalculation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "run/RunStage.h"

namespace {

using namespace run_stage;
using run::PointCalculation;

/// A run whose ball hangs where it is put: no gravity, never armed.
class Points : public ::testing::Test {
  protected:
    // The first frame puts the ball at its start height, from which new depth is counted; a
    // position set earlier would be overwritten.
    void SetUp() override { s.Frames(1); }
    void BallAt(float x, float y) {
        s.ballObject->transform.SetPosition({x, y, 0});
        s.Frames(1);
    }
    // The outer braces build the stage, the inner ones its options.
    RunStage s{{.gravity = 0}};
};

TEST_F(Points, TenForEveryUnitBelowTheLowestPointSoFar) {
    // 2.5 units at ten points each give 25.
    BallAt(0, kStartHeight - 2.5f);
    EXPECT_FLOAT_EQ(PointCalculation::TotalPoints, 25);
    EXPECT_EQ(s.distanceText->text, "25");

    BallAt(0, kStartHeight + 0.5f);  // climbing 3 units
    BallAt(0, kStartHeight - 2.5f);  // and falling back
    EXPECT_FLOAT_EQ(PointCalculation::TotalPoints, 25);
    // Only the last unit is new depth, so 10 is added to the 25.
    BallAt(0, kStartHeight - 3.5f);
    EXPECT_FLOAT_EQ(PointCalculation::TotalPoints, 35);
    EXPECT_FLOAT_EQ(PointCalculation::TotalPointsEndless, 0);
}

TEST_F(Points, TheProgressDistanceCountsTheSidewaysOffsetToo) {
    // Three units sideways and four down are five units away from the start by Pythagoras, so the
    // bar shows 5 of 30, while the four units down earn 40 points.
    BallAt(3, kStartHeight - 4);
    EXPECT_NEAR(s.progressBar->fillAmount(), 5.0f / kStartHeight, 1e-6);
    EXPECT_FLOAT_EQ(PointCalculation::TotalPoints, 40) << "points count the height only";
}

// Neither best asks for a commit of its own: a new endless best comes almost every frame, and the store's
// write-behind takes it to the disk within a second.
TEST_F(Points, TheStoredBestRisesWithTheTotalAndIsLeftToTheWriteBehind) {
    struct Case {
        const char* name;
        progress::GameMode gameType;
        const char* key;
    };
    for (const Case c :
         {Case{"level mode", kLevel, "TotalPoints"}, Case{"endless mode", kEndless, "TotalPointsEndless"}}) {
        SCOPED_TRACE(c.name);
        // A second stage beside the fixture's own. Its constructor has just reset the shared
        // totals and preferences, and the fixture's stage runs no frames meanwhile, as both would
        // add to the same totals.
        RunStage run({.gravity = 0});
        run.Frames(1);
        progress::Settings::SetGameType(c.gameType);
        (c.gameType == kEndless ? PointCalculation::TotalPointsEndless : PointCalculation::TotalPoints) = 490;
        Prefs::SetFloat(c.key, 500);
        // Empties the queue of writes, so that the pending write found at the end must come from
        // the new best.
        Prefs::Flush();

        // One unit takes 490 to 500, which equals the best and does not beat it. The next unit
        // gives 510, and the half unit after that 515.
        run.ballObject->transform.SetPosition({0, kStartHeight - 1, 0});
        run.Frames(1);
        EXPECT_FLOAT_EQ(Prefs::GetFloat(c.key), 500) << "500 is still the best";
        run.ballObject->transform.SetPosition({0, kStartHeight - 2, 0});
        run.Frames(1);
        EXPECT_FLOAT_EQ(Prefs::GetFloat(c.key), 510);
        run.ballObject->transform.SetPosition({0, kStartHeight - 2.5f, 0});
        run.Frames(1);
        EXPECT_FLOAT_EQ(Prefs::GetFloat(c.key), 515);
        EXPECT_TRUE(Prefs::Store().HasPendingWrites());
    }
}

TEST_F(Points, AStoredBestThatIsNoNumberIsBeatenByAnyTotal) {
    // Comparing with a NaN is false whatever the total, and no finite total exceeds infinity, so a
    // plain greater-than test would keep those two for good. Three units down must replace each
    // stored value with 30.
    for (const float stored : {std::nanf(""), -INFINITY, INFINITY}) {
        SCOPED_TRACE(stored);
        RunStage run({.gravity = 0});
        run.Frames(1);
        progress::Settings::SetGameType(kEndless);
        PointCalculation::TotalPointsEndless = 0;
        Prefs::SetFloat("TotalPointsEndless", stored);
        run.ballObject->transform.SetPosition({0, kStartHeight - 3, 0});
        run.Frames(1);
        EXPECT_FLOAT_EQ(Prefs::GetFloat("TotalPointsEndless"), 30);
    }
}

TEST(PointsAtTheStart, ARunWithNextToNoPointsShowsTheStoredBest) {
    struct Case {
        float total;
        const char* shown;
    };
    // The line is drawn at one point: 0.5 still shows the stored best, 1 shows itself. Both kinds
    // of number lose their fraction, 123.5 to 123 and 250.75 to 250.
    for (const Case c : {Case{0, "123"}, Case{0.5f, "123"}, Case{1, "1"}, Case{250.75f, "250"}}) {
        SCOPED_TRACE(c.total);
        RunStage s({.gravity = 0});
        // Set before the first frame, since that frame decides which of the two numbers is shown.
        PointCalculation::TotalPoints = c.total;
        Prefs::SetFloat("TotalPoints", 123.5f);
        s.Frames(1);
        EXPECT_EQ(s.distanceText->text, c.shown);
        EXPECT_FLOAT_EQ(PointCalculation::TotalPoints, c.total) << "showing the best changes no total";
    }
}

TEST(PointsAtTheStart, TheFirstNewDepthShowsTheRunningTotalInsteadOfTheBest) {
    RunStage s({.gravity = 0});
    Prefs::SetFloat("TotalPoints", 123.5f);
    s.Frames(1);
    // Half a unit earns 5 points, enough to replace the 123 on the label but not the best in the
    // preferences.
    s.ballObject->transform.SetPosition({0, kStartHeight - 0.5f, 0});
    s.Frames(1);
    EXPECT_EQ(s.distanceText->text, "5");
    EXPECT_FLOAT_EQ(Prefs::GetFloat("TotalPoints"), 123.5f) << "the best only ever rises";
}

}  // namespace
