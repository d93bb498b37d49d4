#include <gtest/gtest.h>

#include <limits>

#include "kit/core/app/FramePacer.h"

namespace core::app {
namespace {

TEST(FramePacer, FramesFollowTheRateOnAverageWithoutDrift) {
    FramePacer pacer(30);
    int frames = 0;
    // One millisecond at a time for 1 s: a frame whenever one is due.
    for (std::int64_t now = 0; now < 1000; ++now) {
        if (!pacer.due(now)) continue;
        pacer.frameRan(now);
        ++frames;
    }
    EXPECT_EQ(frames, 30);
}

TEST(FramePacer, TellsHowLongToSleepAndStartsAfreshAfterFallingBehind) {
    FramePacer pacer(30);
    EXPECT_TRUE(pacer.due(0));
    pacer.frameRan(0);
    EXPECT_EQ(pacer.millisecondsUntilDue(0), 34);
    EXPECT_EQ(pacer.millisecondsUntilDue(20), 14);
    EXPECT_FALSE(pacer.due(33));
    EXPECT_TRUE(pacer.due(34));
    // Woken 5 ms late: the next frame keeps the schedule (66.7 ms), not 34 + 33.3.
    pacer.frameRan(38);
    EXPECT_EQ(pacer.millisecondsUntilDue(38), 29);
    // Half a second behind: one frame, then a full period, no burst.
    pacer.frameRan(600);
    EXPECT_FALSE(pacer.due(610));
    EXPECT_EQ(pacer.millisecondsUntilDue(600), 34);
}

TEST(FramePacer, ANewRateMovesThePendingFrame) {
    FramePacer pacer(1);
    pacer.frameRan(0);
    pacer.setFrameRate(10);
    EXPECT_EQ(pacer.millisecondsUntilDue(40), 60) << "due 100 ms after the last frame, not 1 s";
    pacer.frameRan(100);
    pacer.setFrameRate(4);
    EXPECT_FALSE(pacer.due(300));
    EXPECT_TRUE(pacer.due(350));
}

TEST(FramePacer, RatesThatCannotBeUsedCountAsOneFramePerSecond) {
    for (const double rate : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
        FramePacer pacer(rate);
        pacer.frameRan(0);
        EXPECT_EQ(pacer.millisecondsUntilDue(0), 1000) << rate;
    }
}

}  // namespace
}  // namespace core::app
