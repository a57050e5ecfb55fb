#include "app/FramePacer.h"

#include <gtest/gtest.h>

namespace {

using app::FramePacer;

TEST(FramePacer, VsyncOnlyOnASixtyHertzDisplay) {
    struct Case {
        int hz;
        bool vsync;
    };
    for (const Case c : {Case{60, true}, Case{59, true}, Case{61, true}, Case{120, false}, Case{144, false},
                         Case{75, false}, Case{30, false}, Case{0, false}})
        EXPECT_EQ(FramePacer::VsyncKeepsPace(c.hz), c.vsync) << c.hz;
}

TEST(FramePacer, QuickFramesAreShownSixtyASecond) {
    FramePacer pacer;
    double now = 10, shownLast = 0;
    for (int frame = 0; frame < 600; ++frame) {
        now += 0.004;  // drawing took 4 ms, as on a fast machine whose display would take 144 a second
        now += pacer.WaitBeforePresent(now);
        if (frame > 0) {
            EXPECT_NEAR(now - shownLast, FramePacer::kFrame, 1e-9) << frame;
        }
        shownLast = now;
    }
}

TEST(FramePacer, ALateFrameStartsANewBeatInsteadOfRushingTheNext) {
    FramePacer pacer;
    double now = 0;
    now += pacer.WaitBeforePresent(now);
    now += 0.1;  // a stall of six frames
    EXPECT_EQ(pacer.WaitBeforePresent(now), 0);
    now += 0.002;
    const double wait = pacer.WaitBeforePresent(now);
    EXPECT_NEAR(wait, FramePacer::kFrame - 0.002, 1e-9) << "a whole frame after it";
    now += wait;
    // A frame late by less than a frame keeps the beat: the one after it is shown on time again.
    now += FramePacer::kFrame + 0.003;
    EXPECT_EQ(pacer.WaitBeforePresent(now), 0);
    EXPECT_NEAR(pacer.WaitBeforePresent(now + 0.001), FramePacer::kFrame - 0.004, 1e-9);
}

}  // namespace

namespace {

using app::PresentWatch;
using Verdict = PresentWatch::Verdict;

// Presents `count` times, `interval(i)` seconds apart, and gives the verdict after them.
template <class Interval>
Verdict Watch(PresentWatch& watch, int count, Interval interval) {
    double now = 100;
    Verdict v = Verdict::Watching;
    for (int i = 0; i < count; ++i) v = watch.Presented(now += interval(i));
    return v;
}

TEST(PresentWatch, TrustsVsyncOnlyWhenPresentsComeARefreshApart) {
    constexpr int kAll = PresentWatch::kSkipped + PresentWatch::kWeighed;
    struct Case {
        const char* what;
        int hz;
        double interval;
        Verdict verdict;
    } cases[] = {
        {"waits for a 60 Hz refresh", 60, 1 / 60.0, Verdict::VsyncWaits},
        {"a renderer that says vsync and never waits", 60, 0.0048, Verdict::VsyncDoesNotWait},
        {"frames too slow for every refresh (waits for every other one)", 60, 2 / 60.0,
         Verdict::VsyncDoesNotWait},
        {"a refresh a little off 60", 59, 1 / 59.0, Verdict::VsyncWaits},
    };
    for (const Case& c : cases) {
        PresentWatch watch;
        watch.Restart(c.hz);
        EXPECT_EQ(Watch(watch, kAll - 1, [&](int) { return c.interval; }), Verdict::Watching) << c.what;
        EXPECT_EQ(watch.Presented(1e6), c.verdict) << c.what << ": the last interval is one of many";
    }
}

TEST(PresentWatch, WeighsTheMedianNotTheStallsOfTheFirstFrames) {
    PresentWatch watch;
    watch.Restart(60);
    // The first frames load (half a second each); later a few stalls among intervals of a refresh.
    const Verdict v = Watch(watch, PresentWatch::kSkipped + PresentWatch::kWeighed, [](int i) {
        return i < PresentWatch::kSkipped ? 0.5 : (i % 7 == 0 ? 0.1 : 1 / 60.0);
    });
    EXPECT_EQ(v, Verdict::VsyncWaits);
}

TEST(PresentWatch, AnUnknownRefreshIsNeverTrustedAndARestartWatchesAgain) {
    PresentWatch watch;
    watch.Restart(0);
    EXPECT_EQ(watch.verdict(), Verdict::VsyncDoesNotWait);
    watch.Restart(60);  // moved to a display that says 60 Hz
    EXPECT_EQ(watch.verdict(), Verdict::Watching);
    EXPECT_EQ(Watch(watch, 100, [](int) { return 1 / 60.0; }), Verdict::VsyncWaits);
}

}  // namespace
