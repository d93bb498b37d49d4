// The play-head of a clip at the stage's frame rate, driven by the display application's main loop on
// a manual clock: every frame must come in turn, since the scene controller acts only on the frames
// its "enterFrame" listener sees, also when drawing is slow or the process is stopped for a while.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "animation/Timeline.h"
#include "kit/view/display/Application.h"
#include "kit/view/display/MovieClip.h"
#include "kit/view/display/Stage.h"
#include "tests/support/WindowRecord.h"

namespace view::display {
namespace {

constexpr int CLIP_FRAMES = 2000;
constexpr int STOP_FRAME = 180;
constexpr int END_FRAME = CLIP_FRAMES - 1;

// The display application whose drawing of a frame takes `drawingTime` milliseconds of its clock, and
// each step of its stage `steppingTime`.
class SlowDrawingApplication : public Application {
public:
    explicit SlowDrawingApplication(const std::shared_ptr<core::app::ManualClock>& clock)
        : Application(clock), clock_(clock) {}

    std::int64_t drawingTime = 0;
    std::int64_t steppingTime = 0;
    int shown = 0;
    int stepped = 0;

protected:
    void frame(std::int64_t step) override {
        Application::frame(step);
        ++stepped;
        clock_->advance(steppingTime);
    }

    void show() override {
        Application::show();
        ++shown;
        clock_->advance(drawingTime);
    }

private:
    std::shared_ptr<core::app::ManualClock> clock_;
};

// A 30 fps window (SDL's dummy driver) on a manual clock, with a 30 fps clip of 2000 frames playing on
// its stage, labelled "stop" at frame 180; the frames the clip's "enterFrame" listener sees are kept.
class LoopPacingTest : public testing::Test {
protected:
    void SetUp() override {
        application.createWindow(test_support::windowRecord("pacing", 200, 100, 0xFFFFFF));
        const auto timeline = Timeline::create();
        timeline->frameRate = 30.0;
        timeline->scenes = std::vector<Scene>{{"", {{"stop", STOP_FRAME}}, CLIP_FRAMES}};
        clip->attachTimeline(timeline);
        clip->addEventListener(events::Event::ENTER_FRAME,
                               [this](events::Event&) { seen.insert(clip->currentFrame()); });
        application.stage()->addChild(clip);
    }

    // As the scene controller does: pauses at the "stop" frame and at the frame before the last.
    void pauseAtStopAndEnd() {
        clip->addEventListener(events::Event::ENTER_FRAME, [this](events::Event&) {
            if (clip->currentFrameLabel() == "stop" || clip->currentFrame() == END_FRAME) {
                clip->stop();
                pausedAt = clip->currentFrame();
            }
        });
    }

    // One turn of the loop; then the loop sleeps until the next frame is due and wakes `late`
    // milliseconds after it.
    void turn(std::int64_t late = 0) {
        application.update();
        clock->advance(std::max<std::int64_t>(application.millisecondsUntilNextFrame(), 1) + late);
    }

    // Turns the loop until the clock reaches `end`; the loop wakes `late(turn)` milliseconds late.
    template <typename Lateness>
    void playUntil(std::int64_t end, Lateness late) {
        for (int count = 0; clock->milliseconds() < end; ++count) turn(late(count));
    }

    // Turns the loop on time until the clip stands at the frame.
    void playToFrame(int frame) {
        while (clip->currentFrame() != frame) turn();
    }

    // The process stops as the next frame comes due and goes on `milliseconds` later.
    void stall(std::int64_t milliseconds) { clock->advance(milliseconds); }

    // The frames up to the last one seen that the listener never saw.
    std::vector<int> passedOver() const {
        std::vector<int> frames;
        for (int frame = 1; frame < *seen.rbegin(); ++frame) {
            if (!seen.contains(frame)) frames.push_back(frame);
        }
        return frames;
    }

    std::shared_ptr<core::app::ManualClock> clock = std::make_shared<core::app::ManualClock>();
    SlowDrawingApplication application{clock};
    std::shared_ptr<MovieClip> clip = MovieClip::create();
    std::set<int> seen;
    std::optional<int> pausedAt;
};

TEST_F(LoopPacingTest, ALoopThatWakesOnTimeShowsEveryFrame) {
    playUntil(20'000, [](int) { return 0; });
    EXPECT_EQ(passedOver(), std::vector<int>{});
    EXPECT_EQ(*seen.rbegin(), 606) << "20 s at 33 ms a frame";
}

TEST_F(LoopPacingTest, ALoopThatWakesUpToAFrameTimeLateShowsEveryFrame) {
    // Late by 0 to 32 ms in an uneven pattern, as a busy machine wakes.
    playUntil(20'000, [](int turn) { return (turn * 7) % 33; });
    EXPECT_EQ(passedOver(), std::vector<int>{});
    EXPECT_GE(*seen.rbegin(), 605);
}

TEST_F(LoopPacingTest, ASlowMachineDrawsFewerFramesButStepsThroughEveryOneInTime) {
    application.drawingTime = 50;
    playUntil(20'000, [](int) { return 0; });
    EXPECT_EQ(passedOver(), std::vector<int>{});
    EXPECT_LT(application.shown, 606 * 3 / 4) << "a frame drawn for every step or two, not for each";
    // The steps moved time to less than two frame times behind the clock.
    const std::int64_t now = clock->milliseconds();
    EXPECT_GE(clip->currentFrame(), (now - 66) / 33 + 1) << "at " << now;
    EXPECT_LE(clip->currentFrame(), now / 33 + 1) << "at " << now;
}

class LoopPacingStallTest : public LoopPacingTest, public testing::WithParamInterface<std::int64_t> {};

// A stall about 0.1 s before the "stop" frame, and again before the frame before the last: the turn
// after it runs every step owed, so the listener sees both frames and the clip pauses at each.
TEST_P(LoopPacingStallTest, AStallBeforeALabelledFrameStillReachesIt) {
    const std::int64_t stallTime = GetParam();
    pauseAtStopAndEnd();
    playToFrame(STOP_FRAME - 3);
    stall(stallTime);
    playUntil(clock->milliseconds() + 1000, [](int) { return 0; });
    EXPECT_EQ(pausedAt, STOP_FRAME);
    EXPECT_EQ(clip->currentFrame(), STOP_FRAME);

    // On from the frame after the pause, as the clicks at the pause lead the showing.
    clip->gotoAndPlay(STOP_FRAME + 1);
    playToFrame(END_FRAME - 3);
    stall(stallTime);
    playUntil(clock->milliseconds() + 1000, [](int) { return 0; });
    EXPECT_EQ(pausedAt, END_FRAME);
    EXPECT_EQ(clip->currentFrame(), END_FRAME);
    EXPECT_EQ(passedOver(), std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(LoopPacing, LoopPacingStallTest, testing::Values(150, 500, 1000),
                         [](const testing::TestParamInfo<std::int64_t>& stall) {
                             return "StallOf" + std::to_string(stall.param) + "Milliseconds";
                         });

TEST_F(LoopPacingTest, ALongerStallStartsAfreshFromWhereTheClipWas) {
    playToFrame(100);
    stall(5000);
    application.update();
    EXPECT_EQ(clip->currentFrame(), 101) << "one step, the time lost let go";
    EXPECT_EQ(application.millisecondsUntilNextFrame(), 33);
    playUntil(clock->milliseconds() + 1000, [](int) { return 0; });
    EXPECT_EQ(passedOver(), std::vector<int>{});
    EXPECT_EQ(clip->currentFrame(), 131);
}

// Steps that outlast the frame time cannot make ever longer turns: a turn stops stepping once its steps
// have taken a quarter of a second and lets the rest go, so the window draws and hears input again.
TEST_F(LoopPacingTest, StepsSlowerThanTheFrameTimeKeepEveryTurnShort) {
    application.steppingTime = 100;
    playToFrame(10);
    stall(1000);
    for (int turnCount = 0; turnCount < 20; ++turnCount) {
        const int steppedBefore = application.stepped;
        const std::int64_t start = clock->milliseconds();
        application.update();
        EXPECT_LE(clock->milliseconds() - start, 250 + 100) << "turn " << turnCount;
        EXPECT_LE(application.stepped - steppedBefore, 3) << "turn " << turnCount;
        turn();
    }
    EXPECT_EQ(passedOver(), std::vector<int>{});
}

TEST_F(LoopPacingTest, AQuitAskedForByAStepEndsTheTurnsSteps) {
    playToFrame(10);
    clip->addEventListener(events::Event::ENTER_FRAME, [this](events::Event&) {
        if (clip->currentFrame() == 12) application.quit();
    });
    stall(300);
    application.update();
    // The step whose "enterFrame" asked goes on to move the clip once; the nine steps owed after it
    // do not run.
    EXPECT_EQ(clip->currentFrame(), 13);
}

}  // namespace
}  // namespace view::display
