#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "kit/core/app/FramePacer.h"

namespace core::app {
namespace {

struct Turn {
    std::int64_t now;
    // The steps the turn runs, and when the next frame is due.
    FrameSteps steps;
    std::int64_t nextDue;
};

struct PacingCase {
    std::string name;
    std::vector<Turn> turns;
};

class FramePacerSteps : public testing::TestWithParam<PacingCase> {};

// Turns of the loop at the given times on a 30 fps pacer (33 ms frame time).
TEST_P(FramePacerSteps, EachTurnRunsTheStepsItOwesAndSchedulesTheNext) {
    FramePacer pacer(30);
    for (const Turn& turn : GetParam().turns) {
        ASSERT_TRUE(pacer.due(turn.now)) << "at " << turn.now;
        const FrameSteps steps = pacer.takeDueSteps(turn.now);
        EXPECT_EQ(steps.count, turn.steps.count) << "at " << turn.now;
        EXPECT_EQ(steps.milliseconds, turn.steps.milliseconds) << "at " << turn.now;
        EXPECT_EQ(std::max(turn.now, turn.nextDue), turn.now + pacer.millisecondsUntilDue(turn.now))
            << "at " << turn.now;
        EXPECT_FALSE(pacer.due(turn.nextDue - 1)) << "at " << turn.now;
    }
}

constexpr FrameSteps FIRST{1, 0};
constexpr FrameSteps ONE{1, 33};
constexpr FrameSteps steps(std::int64_t count) {
    return {count, 33};
}

INSTANTIATE_TEST_SUITE_P(
    FramePacer, FramePacerSteps,
    testing::Values(PacingCase{"OnTime", {{0, FIRST, 33}, {33, ONE, 66}, {66, ONE, 99}, {99, ONE, 132}}},
                    // Woken up to a frame time less one late: the schedule holds and every step is one frame time.
                    PacingCase{"LateByABit",
                               {{0, FIRST, 33}, {38, ONE, 66}, {66, ONE, 99}, {131, ONE, 132}, {132, ONE, 165}}},
                    // A turn a frame time or more late runs a step for each frame owed and keeps the schedule.
                    PacingCase{"CatchingUp", {{0, FIRST, 33}, {33, ONE, 66}, {131, steps(2), 132}, {132, ONE, 165}}},
                    // A stall of 150 ms after the frame at 66: the frames due at 99, 132, 165 and 198 all run at 216.
                    PacingCase{"StallOf150Milliseconds",
                               {{0, FIRST, 33}, {33, ONE, 66}, {66, ONE, 99}, {216, steps(4), 231}, {231, ONE, 264}}},
                    // Half a second: the 16 frames due from 99 to 594.
                    PacingCase{"StallOfHalfASecond",
                               {{0, FIRST, 33}, {33, ONE, 66}, {66, ONE, 99}, {600, steps(16), 627}, {627, ONE, 660}}},
                    // Up to a second behind the schedule still catches up: the 31 frames due from 99 to 1089.
                    PacingCase{"StallOfASecond", {{0, FIRST, 33}, {66, steps(2), 99}, {1099, steps(31), 1122}}},
                    // Further behind starts afresh: one step, and the schedule begins again from the late turn.
                    PacingCase{"LongStall",
                               {{0, FIRST, 33},
                                {33, ONE, 66},
                                {66, ONE, 99},
                                {1100, ONE, 1133},
                                {1133, ONE, 1166},
                                {60'000, ONE, 60'033}}},
                    // Turns that each take 40 ms: late by 7 ms more every turn until a frame time behind, when
                    // one turn runs two steps; time moved always trails the clock by less than a frame time.
                    PacingCase{"SlowTurns",
                               {{0, FIRST, 33},
                                {40, ONE, 66},
                                {80, ONE, 99},
                                {120, ONE, 132},
                                {160, ONE, 165},
                                {200, steps(2), 231},
                                {240, ONE, 264},
                                {280, ONE, 297},
                                {320, ONE, 330},
                                {360, ONE, 363},
                                {400, steps(2), 429},
                                {440, ONE, 462}}}),
    [](const testing::TestParamInfo<PacingCase>& pacing) { return pacing.param.name; });

TEST(FramePacer, AnIdealLoopRunsOneStepEveryFrameTimeEachMovingTimeByIt) {
    FramePacer pacer(30);
    std::vector<FrameSteps> turns;
    // One millisecond at a time for 10 s, far past where whole-millisecond rounding of 33.3 ms would
    // show: a turn whenever a frame is due.
    for (std::int64_t now = 0; now < 10'000; ++now) {
        if (pacer.due(now)) turns.push_back(pacer.takeDueSteps(now));
    }
    ASSERT_EQ(turns.size(), 304u);  // frames at 0, 33, ..., 9999
    EXPECT_EQ(turns.front(), FIRST);
    EXPECT_EQ(std::count(turns.begin() + 1, turns.end(), ONE), 303);
}

TEST(FramePacer, CatchingUpIsBoundedInStepsAtHighRates) {
    // 1 ms frames: 128 steps owed still catch up, 129 start afresh.
    FramePacer pacer(1000);
    pacer.takeDueSteps(0);
    EXPECT_EQ(pacer.takeDueSteps(128), (FrameSteps{128, 1}));
    EXPECT_EQ(pacer.takeDueSteps(257), (FrameSteps{1, 1}));
    EXPECT_EQ(pacer.millisecondsUntilDue(257), 1);
}

TEST(FramePacer, TheFrameTimeIsWholeMillisecondsOfTheRate) {
    const std::vector<std::pair<double, std::int64_t>> cases = {
        {30, 33},    {24, 41},         {60, 16},    {1000, 1},  {5000, 1},
        {0.5, 2000}, {0.001, 100'000}, {0.0, 1000}, {-5, 1000}, {std::numeric_limits<double>::quiet_NaN(), 1000}};
    for (const auto& [rate, frameTime] : cases) {
        FramePacer pacer(rate);
        EXPECT_EQ(pacer.frameTime(), frameTime) << rate;
        pacer.takeDueSteps(0);
        EXPECT_EQ(pacer.millisecondsUntilDue(0), frameTime) << rate;
    }
}

TEST(FramePacer, ANewRateMovesThePendingFrameAndTheNextStep) {
    FramePacer pacer(1);
    pacer.takeDueSteps(0);
    pacer.setFrameRate(10);
    EXPECT_EQ(pacer.millisecondsUntilDue(40), 60) << "due 100 ms after the last frame, not 1 s";
    EXPECT_EQ(pacer.takeDueSteps(100), (FrameSteps{1, 100}));
    pacer.setFrameRate(4);
    EXPECT_FALSE(pacer.due(349));
    EXPECT_EQ(pacer.takeDueSteps(350), (FrameSteps{1, 250}));
}

}  // namespace
}  // namespace core::app
