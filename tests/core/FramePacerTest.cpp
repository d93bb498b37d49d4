#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "kit/core/app/FramePacer.h"

namespace core::app {
namespace {

struct Frame {
    std::int64_t now;
    // What the frame moves time by, and when the next one is due.
    std::int64_t step;
    std::int64_t nextDue;
};

struct PacingCase {
    std::string name;
    std::vector<Frame> frames;
};

class FramePacerSteps : public testing::TestWithParam<PacingCase> {};

// Frames run at the given times on a 30 fps pacer (33 ms frame time).
TEST_P(FramePacerSteps, EachFrameMovesTimeByItsStepAndSchedulesTheNext) {
    FramePacer pacer(30);
    for (const Frame& frame : GetParam().frames) {
        ASSERT_TRUE(pacer.due(frame.now)) << "at " << frame.now;
        EXPECT_EQ(pacer.frameRan(frame.now), frame.step) << "at " << frame.now;
        EXPECT_EQ(std::max(frame.now, frame.nextDue), frame.now + pacer.millisecondsUntilDue(frame.now))
            << "at " << frame.now;
        EXPECT_FALSE(pacer.due(frame.nextDue - 1)) << "at " << frame.now;
    }
}

INSTANTIATE_TEST_SUITE_P(
    FramePacer, FramePacerSteps,
    testing::Values(
        PacingCase{"OnTime", {{0, 0, 33}, {33, 33, 66}, {66, 33, 99}, {99, 33, 132}}},
        // Woken up to a frame time less one late: the schedule holds and every step is one frame time.
        PacingCase{"LateByABit", {{0, 0, 33}, {38, 33, 66}, {66, 33, 99}, {131, 33, 132}, {132, 33, 165}}},
        // A frame less than two frame times late keeps the schedule: the frames owed are due at once,
        // each moving time by one frame time.
        PacingCase{"CatchingUp", {{0, 0, 33}, {33, 33, 66}, {131, 33, 99}, {131, 33, 132}, {132, 33, 165}}},
        // Two frame times or more late starts afresh: the step is the time since the frame before
        // (passing frames over), and no burst follows.
        PacingCase{"FallingBehind", {{0, 0, 33}, {99, 99, 132}, {132, 33, 165}, {700, 568, 733}, {733, 33, 766}}},
        // Frames that each take 40 ms: late by 7 ms more every frame until two frame times behind,
        // when one step takes in the time lost; time moved always trails the clock by less than two
        // frame times.
        PacingCase{"SlowFrames",
                   {{0, 0, 33},
                    {40, 33, 66},
                    {80, 33, 99},
                    {120, 33, 132},
                    {160, 33, 165},
                    {200, 33, 198},
                    {240, 33, 231},
                    {280, 33, 264},
                    {320, 33, 297},
                    {360, 33, 330},
                    {400, 103, 433},
                    {440, 33, 466}}}),
    [](const testing::TestParamInfo<PacingCase>& pacing) { return pacing.param.name; });

TEST(FramePacer, AnIdealLoopRunsOneFrameEveryFrameTimeEachMovingTimeByIt) {
    FramePacer pacer(30);
    std::vector<std::int64_t> steps;
    // One millisecond at a time for 10 s, far past where whole-millisecond rounding of 33.3 ms would
    // show: a frame whenever one is due.
    for (std::int64_t now = 0; now < 10'000; ++now) {
        if (pacer.due(now)) steps.push_back(pacer.frameRan(now));
    }
    ASSERT_EQ(steps.size(), 304u);  // frames at 0, 33, ..., 9999
    EXPECT_EQ(steps.front(), 0);
    EXPECT_EQ(std::count(steps.begin() + 1, steps.end(), 33), 303);
}

TEST(FramePacer, TheFrameTimeIsWholeMillisecondsOfTheRate) {
    const std::vector<std::pair<double, std::int64_t>> cases = {
        {30, 33},     {24, 41},   {60, 16}, {1000, 1},   {5000, 1}, {0.5, 2000}, {0.001, 100'000},
        {0.0, 1000}, {-5, 1000}, {std::numeric_limits<double>::quiet_NaN(), 1000}};
    for (const auto& [rate, frameTime] : cases) {
        FramePacer pacer(rate);
        EXPECT_EQ(pacer.frameTime(), frameTime) << rate;
        pacer.frameRan(0);
        EXPECT_EQ(pacer.millisecondsUntilDue(0), frameTime) << rate;
    }
}

TEST(FramePacer, ANewRateMovesThePendingFrameAndTheNextStep) {
    FramePacer pacer(1);
    pacer.frameRan(0);
    pacer.setFrameRate(10);
    EXPECT_EQ(pacer.millisecondsUntilDue(40), 60) << "due 100 ms after the last frame, not 1 s";
    EXPECT_EQ(pacer.frameRan(100), 100);
    pacer.setFrameRate(4);
    EXPECT_FALSE(pacer.due(349));
    EXPECT_EQ(pacer.frameRan(350), 250);
}

}  // namespace
}  // namespace core::app
