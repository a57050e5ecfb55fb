/*
 * Checks that the clock reads system time until a source replaces it, and that the replacement is
 * shared state which lasts until it is reset.
 */
#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace platform {
namespace {

double SystemSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

TEST(ClockTest, IsTheWallClockInSeconds) {
    Clock::ResetSource();
    EXPECT_NEAR(Clock::Now(), SystemSeconds(), 1.0);
}

TEST(ClockTest, ASourceReplacesItUntilReset) {
    Clock::SetSource([] { return 42.5; });
    EXPECT_EQ(Clock::Now(), 42.5);
    Clock::ResetSource();
    EXPECT_NEAR(Clock::Now(), SystemSeconds(), 1.0);
}

TEST(ClockTest, ATestClockMovesOnlyWhenTold) {
    {
        // Takes over the shared clock for this block only; leaving the block must bring the wall
        // clock back.
        TestClock clock(100.0);
        EXPECT_EQ(Clock::Now(), 100.0);
        clock.Advance(7.0);
        EXPECT_EQ(Clock::Now(), 107.0);
        EXPECT_EQ(clock.Now(), 107.0);
        clock.Set(3.0);
        EXPECT_EQ(Clock::Now(), 3.0);
    }
    EXPECT_NEAR(Clock::Now(), SystemSeconds(), 1.0);
}

}  // namespace
}  // namespace platform
