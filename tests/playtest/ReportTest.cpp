// The playability report's own judgement: the targets at their edges, the figures of a row, and the two
// players' choices in small made-up moments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playtest/Players.h"
#include "playtest/Report.h"

namespace {

using namespace playtest;

// The finished runs come first and the failed ones after them, so Runs(2, 1) has its failure at
// index 2. Tests that change single runs rely on this order.
std::vector<RunResult> Runs(int finished, int failed, double seconds = 20) {
    std::vector<RunResult> runs;
    for (int i = 0; i < finished + failed; ++i) {
        RunResult r;
        r.finished = i < finished;
        r.died = !r.finished;
        r.seconds = seconds;
        r.depth = 50;
        r.hazardsMet = 5;
        runs.push_back(r);
    }
    return runs;
}

Row LevelRow(int playCount, std::vector<RunResult> looking, std::vector<RunResult> blind) {
    return {playCount, false, 50, std::move(looking), std::move(blind)};
}

// Keeps the order of Targets(). Comparing the result with an expected list also checks how many
// targets the report gives, not just their values.
std::vector<bool> Met(const Report& report) {
    std::vector<bool> met;
    for (const Target& t : report.Targets()) met.push_back(t.met);
    return met;
}

TEST(PlayabilityTargets, HoldAtTheirBoundsAndMissJustPastThem) {
    struct Case {
        const char* name;
        std::vector<Row> rows;
        // Levels 0-50, 51-200, blind from 10, endless twice as long, endless within 5 minutes.
        std::vector<bool> met;
    };
    // The first two cases sit on either side of each bound: 9 of 10 finishes holds and 8 misses, 6
    // holds and 5 misses, 2 blind finishes hold and 3 miss, 40 seconds against 20 is exactly twice
    // and 39.9 is not. In the level 5 case, counting its blind runs would give 10 finishes in 30,
    // a third, and miss the target.
    const std::vector<Case> cases = {
        {"every bound just held",
         {LevelRow(20, Runs(9, 1), Runs(2, 8)),
          LevelRow(100, Runs(6, 4), Runs(2, 8)),
          {0, true, 600, Runs(0, 3, 40), Runs(0, 3, 20)}},
         {true, true, true, true, true}},
        {"each bound just missed",
         {LevelRow(20, Runs(8, 2), Runs(3, 7)),
          LevelRow(100, Runs(5, 5), Runs(3, 7)),
          {0, true, 600, Runs(0, 3, 39.9), Runs(0, 3, 20)}},
         {false, false, false, false, true}},
        {"a blind endless run of exactly 5 minutes",
         {LevelRow(20, Runs(10, 0), Runs(0, 10)),
          LevelRow(60, Runs(10, 0), Runs(0, 10)),
          {0, true, 600, Runs(0, 1, 900), Runs(0, 1, 300)}},
         {true, true, true, true, false}},
        {"blind runs below level 10 do not count",
         {LevelRow(5, Runs(10, 0), Runs(10, 0)), LevelRow(10, Runs(10, 0), Runs(0, 10)),
          LevelRow(60, Runs(10, 0), Runs(0, 10))},
         {true, true, true}},
        {"a range with no runs is a miss, not a pass",
         {LevelRow(20, Runs(10, 0), Runs(0, 10))},
         {true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Report report;
        report.rows = c.rows;
        // Without an endless row the two endless targets are left out, so those lists have three
        // entries. A level range without runs keeps its entry and is a miss.
        EXPECT_EQ(Met(report), c.met);
        EXPECT_EQ(report.TargetsMet(), std::find(c.met.begin(), c.met.end(), false) == c.met.end());
    }
}

TEST(PlayabilityFigures, SummariseFinishesDepthsAndHazardsMet) {
    std::vector<RunResult> runs = Runs(2, 1);
    runs[0].seconds = 10;
    runs[1].seconds = 30;
    runs[2].seconds = 5;
    runs[2].depth = 20;
    runs[2].hazardsMet = 2;
    // Depth averages (50 + 50 + 20) / 3 = 40, and 5 + 5 + 2 = 12 hazards over 120 units of depth
    // make 1 per 10. The finished runs took 10 and 30 seconds, whose middle is 20, while all three
    // sorted are 5, 10, 30, so the median run is 10.
    const Figures f = Summarise(runs);
    EXPECT_DOUBLE_EQ(f.finishRate, 2.0 / 3);
    EXPECT_DOUBLE_EQ(f.meanDepth, 40);
    EXPECT_DOUBLE_EQ(f.densityPer10, 12.0 / 120 * 10);
    EXPECT_DOUBLE_EQ(f.medianFinish, 20) << "over the finished runs only";
    EXPECT_DOUBLE_EQ(f.medianRun, 10);
    EXPECT_DOUBLE_EQ(f.longestRun, 30);
}

/// A ball falling at 4 units a second at the height 10, armed, the game's fall, and one hazard.
Sight Falling(Sight::Body hazard) {
    Sight s;
    s.ball = {{0, 10}, {0, -4}, 0.3f};
    s.lowest = 10;
    s.armed = true;
    s.gravity = -17.6f;
    s.drag = 2.6f;
    s.jumpSpeed = 6.5f;
    s.hazards = {hazard};
    return s;
}

TEST(PlayabilityPlayers, TheLookingPlayerHopsOverAHazardCrossingBelowAndFallsWhenTheWayIsClear) {
    // After a tenth of a second the ball has dropped to about 9.6 and the hazard has reached x =
    // -0.5. Their middles are then less than 0.6 apart, under the 0.3 + 0.4 = 0.7 at which they
    // touch.
    const Sight crossing = Falling({{-0.6f, 9.3f}, {1, 0}, 0.4f});  // meets the ball unless it hops now
    EXPECT_LT(LookingPlayer::Foresee(crossing, {}).contactAt, LookingPlayer::kHorizon)
        << "falling on meets it";
    LookingPlayer looking;
    EXPECT_TRUE(looking.FingerDown(crossing));
    // The same sight gives the opposite answer, so the player carries state from call to call and
    // the order of these two calls matters.
    EXPECT_FALSE(looking.FingerDown(crossing)) << "a tap lifts the finger before the next";

    const Sight clear = Falling({{-3, 8}, {-1, 0}, 0.4f});  // moving away
    // A new player, because the one above has just tapped and might answer false for that reason
    // alone.
    LookingPlayer calm;
    EXPECT_FALSE(calm.FingerDown(clear)) << "a tap would only grow the ball";
}

TEST(PlayabilityPlayers, TheBlindPlayerTapsOnItsBeatWhateverComes) {
    BlindPlayer blind(1.0);
    // The hazard rests straight below the ball, so a player that looked at it would have reason to
    // leave the beat.
    Sight s = Falling({{0, 9}, {0, 0}, 0.4f});
    std::vector<double> taps;
    for (int frame = 0; frame < 60 * 3; ++frame) {
        s.time = frame / 60.0;
        if (blind.FingerDown(s)) taps.push_back(s.time);
    }
    // With a beat of 1 second the first tap comes after half a beat, then one each second. The 180
    // frames end just before 3 seconds, ahead of a tap at 3.5. The 0.02 allowed below is slightly
    // more than one frame.
    ASSERT_EQ(taps.size(), 3u);
    EXPECT_NEAR(taps[0], 0.5, 0.02);
    EXPECT_NEAR(taps[1], 1.5, 0.02);
    EXPECT_NEAR(taps[2], 2.5, 0.02);
}

}  // namespace
