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
