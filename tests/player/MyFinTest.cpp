/*
 * Tests the finish picture, which is built hidden and sized to its bitmap. start shows it and
 * fades the bitmap's alpha up by a tenth on each of ten 100 ms timer ticks. stop hides it and
 * removes the timer listener. The fixture creates it on the harness stage's timers, so scene.tick
 * drives the fade.
 */
#include "Source/MyFin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/view/events/TimerEvent.h"
#include "tests/player/support/PlayerScene.h"

namespace {

using player_test::PlayerScene;
using Lines = std::vector<std::string>;

class MyFinTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.prepare();
        fin = MyFin::create(scene.stage->timers());
        scene.stage->addChild(fin);
        scene.traces.take();
    }

    // The picture's alpha after each of `ticks` frame steps of 100 ms.
    std::vector<double> fade(int ticks) {
        std::vector<double> values;
        for (int tick = 0; tick < ticks; ++tick) {
            scene.tick();
            values.push_back(fin->FinBitmap->alpha());
        }
        return values;
    }

    PlayerScene scene;
    std::shared_ptr<MyFin> fin;
};

// Exact doubles from adding 0.1 ten times. The IEEE rounding shows in the third, eighth, ninth and
// tenth values, and the vectors are compared exactly.
const std::vector<double> TEN_STEPS = {
    0.1, 0.2, 0.30000000000000004, 0.4, 0.5, 0.6, 0.7, 0.7999999999999999, 0.8999999999999999, 0.9999999999999999};

TEST_F(MyFinTest, BuiltHiddenWithThePicture) {
    EXPECT_FALSE(fin->visible());
    EXPECT_EQ(fin->width(), test_content::FIN_WIDTH);
    EXPECT_EQ(fin->height(), test_content::FIN_HEIGHT);
    EXPECT_EQ(fin->myTimer->delay(), 100);
    EXPECT_EQ(fin->myTimer->repeatCount(), 10);
}

TEST_F(MyFinTest, AFadeIsTenTicksOfATenthEndingBelowOne) {
    fin->start();
    EXPECT_TRUE(fin->visible());
    EXPECT_EQ(fin->FinBitmap->alpha(), 0);
    std::vector<double> values = fade(12);
    EXPECT_EQ(std::vector<double>(values.begin(), values.begin() + 10), TEN_STEPS);
    // The timer's repeat count of 10 ends the fade, so ticks 11 and 12 leave alpha unchanged.
    EXPECT_EQ(values[10], values[9]);  // no eleventh tick
    EXPECT_EQ(values[11], values[9]);
    Lines expected = {"Source/MyFin:33: [myFin][start]"};
    expected.insert(expected.end(), 10, "Source/MyFin:25: updateAnimation");
    EXPECT_EQ(scene.traces.take(), expected);
    // The last tick stays below 1, so the listener stays until stop.
    EXPECT_TRUE(fin->myTimer->hasEventListener(view::events::TimerEvent::TIMER));
}

TEST_F(MyFinTest, StopHidesAndEndsTheFadeAndTheNextStartFadesFromZero) {
    fin->start();
    fade(4);
    fin->stop();
    EXPECT_FALSE(fin->visible());
    EXPECT_FALSE(fin->myTimer->hasEventListener(view::events::TimerEvent::TIMER));
    // stop freezes alpha where it was, and later ticks leave it alone.
    const double stoppedAt = fin->FinBitmap->alpha();
    fade(3);
    EXPECT_EQ(fin->FinBitmap->alpha(), stoppedAt);

    // A new start resets alpha to 0, so the same ten steps follow.
    fin->start();
    EXPECT_EQ(fade(10), TEN_STEPS);
}

TEST_F(MyFinTest, StopBeforeAnyStartOnlyTraces) {
    fin->stop();
    EXPECT_EQ(scene.traces.take(), Lines{"Source/MyFin:41: [myFin][stop]"});
    EXPECT_FALSE(fin->visible());
    EXPECT_FALSE(fin->myTimer->running());
}

}  // namespace
