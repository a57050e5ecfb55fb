// The playability report's own judgement: the targets at their edges, the figures of a row, and the two
// players' choices in small made-up moments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playtest/Players.h"
#include "playtest/Report.h"
#include "support/TempFolder.h"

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

/// A level row with ten runs of each player: the human-limited and the instant player finish `human`, the
/// blind beats `blind` and the idle ball `idle` of them.
Row LevelRow(int playCount, int human, int blind = 0, int idle = 0) {
    return {playCount,
            false,
            50,
            Runs(human, 10 - human),
            Runs(human, 10 - human),
            Runs(blind, 10 - blind),
            Runs(idle, 10 - idle)};
}

Row EndlessRow(double human, double blind, double longestBlind) {
    std::vector<RunResult> blindRuns = Runs(0, 3, blind);
    blindRuns.back().seconds = longestBlind;
    return {0, true, 600, Runs(0, 3, human), Runs(0, 3, 300), blindRuns, Runs(0, 3, 5)};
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
        // Human at 0-4, 21-50, 51-200 and smooth; idle from 2; blind from 10; endless human, blind, longest.
        std::vector<bool> met;
    };
    const std::vector<Case> cases = {
        {"every bound just held",
         {LevelRow(3, 9), LevelRow(4, 10), LevelRow(25, 8, 10), LevelRow(45, 7, 1), LevelRow(55, 6),
          LevelRow(75, 5), EndlessRow(90, 30, 299.9)},
         std::vector<bool>(9, true)},
        {"each bound just missed",
         {LevelRow(3, 9), LevelRow(4, 9), LevelRow(25, 8, 10, 1), LevelRow(45, 6, 2), LevelRow(55, 5),
          LevelRow(75, 5), EndlessRow(89.9, 30.1, 300)},
         std::vector<bool>(9, false)},
        {"the idle ball may finish levels 0 and 1, the blind beats those below 10",
         {LevelRow(1, 10, 10, 10), LevelRow(9, 10, 10), LevelRow(4, 10), LevelRow(25, 10), LevelRow(55, 10)},
         std::vector<bool>(6, true)},
        {"a range with no runs is a miss, not a pass",
         {LevelRow(30, 10)},
         {false, true, false, false, true, true}},
        {"only neighbouring stretches are compared",
         {LevelRow(2, 10), LevelRow(30, 10), LevelRow(70, 6)},
         std::vector<bool>(6, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Report report;
        report.rows = c.rows;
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

TEST(PlayabilityReport, PlayingOnSeveralProcessesGivesTheSameRunsAsOne) {
    ReportPlan plan;
    plan.playCounts = {0};
    plan.seeds = 2;
    plan.endless = false;
    plan.longestLevel = 30;
    platform::tests::TempFolder folder;
    const Report one = Report::Run(plan, folder.Path(), nullptr, 1);
    const Report three = Report::Run(plan, folder.Path(), nullptr, 3);
    ASSERT_EQ(one.rows.size(), three.rows.size());
    auto same = [](const std::vector<RunResult>& a, const std::vector<RunResult>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].finished != b[i].finished || a[i].died != b[i].died || a[i].seconds != b[i].seconds ||
                a[i].depth != b[i].depth || a[i].hazardsMet != b[i].hazardsMet)
                return false;
        return true;
    };
    for (size_t r = 0; r < one.rows.size(); ++r) {
        SCOPED_TRACE(one.rows[r].playCount);
        EXPECT_EQ(one.rows[r].shaftHeight, three.rows[r].shaftHeight);
        EXPECT_EQ(one.rows[r].human.size(), 2u);
        EXPECT_EQ(one.rows[r].blind.size(), 6u) << "every seed on every beat";
        EXPECT_TRUE(same(one.rows[r].human, three.rows[r].human));
        EXPECT_TRUE(same(one.rows[r].instant, three.rows[r].instant));
        EXPECT_TRUE(same(one.rows[r].blind, three.rows[r].blind));
        EXPECT_TRUE(same(one.rows[r].idle, three.rows[r].idle));
    }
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

/// A ball that falls at a steady 4 units a second from the height 10 (no gravity, no drag, so the players'
/// foresight is exact), and a still hazard in its way, 0.88 units being the reach at which they meet.
struct SteadyFall {
    float hazardAt;
    double comesIntoSight = 0;  // before then the hazard shows nowhere on the screen
    bool everInSight = true;

    Sight At(double t) const {
        Sight s;
        s.time = t;
        s.ball = {{0, static_cast<float>(10 - 4 * t)}, {0, -4}, 0.3f};
        s.lowest = s.ball.position.y;
        s.armed = true;
        s.jumpSpeed = 6.5f;
        Sight::Body hazard{{0, hazardAt}, {0, 0}, 0.4f, this};
        hazard.inSight = everInSight && t >= comesIntoSight - 1e-9;
        s.hazards = {hazard};
        return s;
    }
    /// When the player taps first over `seconds` of frames, or -1 when it does not.
    double FirstTap(Player& player, double seconds = 1) const {
        for (int frame = 0; frame <= seconds * 60; ++frame)
            if (player.FingerDown(At(frame / 60.0))) return frame / 60.0;
        return -1;
    }
};

Limits Only(bool viewOnly, double reaction, double tapGap) {
    return {viewOnly, reaction, 0, tapGap, false};
}

TEST(PlayabilityPlayers, AHumanLimitedPlayerSeesOnlyTheScreenAndTapsAQuarterOfASecondLate) {
    // The hazard at 5.5 is met at about 0.9 s; the last tap that clears it lands a little after 0.7 s.
    const SteadyFall ahead{5.5f};
    LookingPlayer instant;
    const double last = ahead.FirstTap(instant);
    EXPECT_GT(last, 0.6) << "no earlier than it must: every tap grows the ball";
    EXPECT_LT(last, 0.8);
    LookingPlayer human(Limits::Human(), 7);
    EXPECT_NEAR(ahead.FirstTap(human), last, 0.1) << "it allows for its own reaction and is just as late";

    // Seen at 0.5 s, met at 0.55 s: only a machine gets away.
    const SteadyFall sudden{6.9f, 0.5};
    LookingPlayer machine(Only(true, 0, 0));
    EXPECT_NEAR(sudden.FirstTap(machine), 0.5, 1e-9);
    LookingPlayer person(Only(true, 0.25, 0), 7);
    const double late = sudden.FirstTap(person);
    EXPECT_TRUE(late < 0 || late >= 0.75 - 1e-9) << late;

    // Hidden under the interface all along.
    const SteadyFall hidden{5.5f, 0, false};
    LookingPlayer looksAtTheScreen(Only(true, 0, 0));
    EXPECT_LT(hidden.FirstTap(looksAtTheScreen), 0);
    LookingPlayer seesThrough(Only(false, 0, 0));
    EXPECT_GT(hidden.FirstTap(seesThrough), 0);
}

TEST(PlayabilityPlayers, AHumanLimitedPlayerNeverTapsTwiceWithinItsShortestGap) {
    // A hazard just below a ball that always seems to fall into it: every frame asks for a tap.
    Sight pressed = Falling({{0, 8.9f}, {0, 0}, 0.4f});
    pressed.gravity = pressed.drag = 0;
    for (const double gap : {0.0, 0.15}) {
        SCOPED_TRACE(gap);
        LookingPlayer player(Only(false, 0, gap));
        std::vector<double> taps;
        for (int frame = 0; frame < 60; ++frame) {
            pressed.time = frame / 60.0;
            if (player.FingerDown(pressed)) taps.push_back(pressed.time);
        }
        ASSERT_GE(taps.size(), gap > 0 ? 5u : 25u);
        for (size_t i = 1; i < taps.size(); ++i) EXPECT_GE(taps[i] - taps[i - 1], gap - 1e-9);
    }
}

TEST(PlayabilityPlayers, TheIdleBallIsArmedOnceAndOnlyLetsGoAtAPauseBand) {
    IdlePlayer idle;
    Sight s = Falling({{0, 9}, {0, 0}, 0.4f});
    std::vector<double> taps;
    for (int frame = 0; frame < 60 * 3; ++frame) {
        s.time = frame / 60.0;
        s.timeStands = frame >= 120 && frame < 124;
        if (idle.FingerDown(s)) taps.push_back(s.time);
    }
    ASSERT_EQ(taps.size(), 3u) << "the arming tap, and two at the pause band (it lifts the finger between)";
    EXPECT_NEAR(taps[0], 0.5, 0.02);
    EXPECT_NEAR(taps[1], 2, 0.02);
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
