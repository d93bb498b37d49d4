// The play-head of a clip at the stage's frame rate, driven by the display application's main loop on
// a manual clock: every frame must come in turn while the loop keeps up, since the scene controller
// acts only on the frames a tick lands on.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "animation/Timeline.h"
#include "kit/view/display/Application.h"
#include "kit/view/display/MovieClip.h"
#include "kit/view/display/Stage.h"
#include "tests/support/WindowRecord.h"

namespace view::display {
namespace {

constexpr int CLIP_FRAMES = 2000;

// A 30 fps window (SDL's dummy driver) on a manual clock, with a 30 fps clip of 2000 frames playing on
// its stage; the frames the clip's "enterFrame" listener sees are kept.
class LoopPacingTest : public testing::Test {
protected:
    void SetUp() override {
        application.createWindow(test_support::windowRecord("pacing", 200, 100, 0xFFFFFF));
        const auto timeline = Timeline::create();
        timeline->frameRate = 30.0;
        timeline->scenes = std::vector<Scene>{{"", {}, CLIP_FRAMES}};
        clip->attachTimeline(timeline);
        clip->addEventListener(events::Event::ENTER_FRAME, [this](events::Event&) { seen.insert(clip->currentFrame()); });
        application.stage()->addChild(clip);
    }

    // Turns the loop until the clock reaches `end`; after each turn the loop sleeps until the next
    // frame is due and wakes `late(turn)` milliseconds after it.
    template <typename Lateness>
    void playUntil(std::int64_t end, Lateness late) {
        for (int turn = 0; clock->milliseconds() < end; ++turn) {
            application.update();
            clock->advance(std::max<std::int64_t>(application.millisecondsUntilNextFrame(), 1) + late(turn));
        }
    }

    // The frames up to the last one seen that the listener never saw.
    std::vector<int> passedOver() const {
        std::vector<int> frames;
        for (int frame = 1; frame < *seen.rbegin(); ++frame) {
            if (!seen.contains(frame)) frames.push_back(frame);
        }
        return frames;
    }

    std::shared_ptr<core::app::ManualClock> clock = std::make_shared<core::app::ManualClock>();
    Application application{clock};
    std::shared_ptr<MovieClip> clip = MovieClip::create();
    std::set<int> seen;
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

TEST_F(LoopPacingTest, ASlowMachinePassesFramesOverAndStaysInTime) {
    // Every frame takes 50 ms.
    application.stage()->addEventListener(events::Event::ENTER_FRAME, [this](events::Event&) { clock->advance(50); });
    playUntil(20'000, [](int) { return 0; });
    EXPECT_FALSE(passedOver().empty());
    // The frames moved time to less than two frame times behind the clock.
    const std::int64_t now = clock->milliseconds();
    EXPECT_GE(clip->currentFrame(), (now - 150) / 33 + 1) << "at " << now;
    EXPECT_LE(clip->currentFrame(), now / 33 + 1) << "at " << now;
}

}  // namespace
}  // namespace view::display
