/*
 * Tests the loading overlay, which wraps a loading animation. loadingStart holds the animation on
 * frame 1 and traces the current frame on each tick. loadingNext plays on from frame 3, setting
 * the visibility of child 1 and child 2 on given frames. When the frame before the last is
 * reached, loadingStop rests the animation there and traces the total frame count. Each fixture
 * test writes a loading bundle of a chosen length, optionally leaving some children out, and puts
 * a new overlay on the harness stage.
 */
#include "Source/MyLoading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/player/support/PlayerScene.h"

namespace {

using player_test::PlayerScene;
using Lines = std::vector<std::string>;

// The trace a tick writes for the frame it saw.
std::string current(int frame) {
    return "Source/MyLoading:66: current:" + std::to_string(frame);
}

// The loading overlay of a loading animation of `frames` frames, on the stage.
class MyLoadingTest : public ::testing::Test {
protected:
    // withoutChildren names the animation children the bundle leaves out. With {1, 2}, only one
    // child remains.
    std::shared_ptr<MyLoading> overlayOf(int frames, const std::vector<int>& withoutChildren = {}) {
        test_content::ContentFolder content;
        content.loading = test_content::loadingBundle(frames, withoutChildren);
        scene.prepare(content);
        auto overlay = MyLoading::create();
        scene.stage->addChild(overlay);
        return overlay;
    }

    PlayerScene scene;
};

TEST_F(MyLoadingTest, WaitingHoldsTheFirstFrameAndTracesIt) {
    auto overlay = overlayOf(10);
    EXPECT_FALSE(overlay->loading->isPlaying());
    overlay->loadingStart();
    for (int tick = 0; tick < 3; ++tick) scene.tick();
    EXPECT_EQ(scene.traces.take(), (Lines{"Source/MyLoading:36: loadingStart", current(1), current(1), current(1)}));
    EXPECT_EQ(overlay->loading->currentFrame(), 1);
    EXPECT_TRUE(overlay->loadingF);
}

TEST_F(MyLoadingTest, FinishingPlaysFromFrameThreeThroughTheVisibilityRulesToRest) {
    auto overlay = overlayOf(10);
    overlay->loadingStart();
    overlay->loadingNext();
    scene.traces.take();
    // Children 1 and 2 are the two whose visibility the frames set.
    const auto picture = overlay->loading->getChildAt(1);
    const auto second = overlay->loading->getChildAt(2);

    for (int tick = 0; tick < 3; ++tick) scene.tick();  // sees 3, 4, 5
    EXPECT_FALSE(picture->visible());
    EXPECT_TRUE(second->visible());
    for (int tick = 0; tick < 3; ++tick) scene.tick();  // sees 6, 7, 8
    EXPECT_TRUE(picture->visible());
    EXPECT_FALSE(second->visible());
    for (int tick = 0; tick < 5; ++tick) scene.tick();  // sees 9, the frame before the last, and rests

    EXPECT_EQ(scene.traces.take(),
              (Lines{current(3), current(4), current(5), current(6), current(7), current(8), current(9),
                     "Source/MyLoading:53: loadingStop", "Source/MyLoading:58: totals:10"}));
    EXPECT_EQ(overlay->loading->currentFrame(), 9);
    EXPECT_FALSE(overlay->loading->isPlaying());
}

// With 6 or 9 frames, the rest frame is 5 or 8, which is also a frame with a visibility rule. Each
// case presets the opposite of what that rule would set, so an unchanged visibility shows that
// resting wins over the rule.
TEST(MyLoadingCases, TheRestRuleWinsOnFramesFiveAndEight) {
    for (const int frames : {6, 9}) {
        SCOPED_TRACE(frames);
        PlayerScene caseScene;
        test_content::ContentFolder content;
        content.loading = test_content::loadingBundle(frames);
        caseScene.prepare(content);
        auto overlay = MyLoading::create();
        caseScene.stage->addChild(overlay);
        const auto picture = overlay->loading->getChildAt(1);
        overlay->loadingStart();
        overlay->loadingNext();
        picture->setVisible(frames == 6);  // the rule of frame 5 would hide it, that of 8 show it
        for (int tick = 0; tick < 10; ++tick) caseScene.tick();
        EXPECT_EQ(overlay->loading->currentFrame(), frames - 1);
        EXPECT_EQ(picture->visible(), frames == 6);
    }
}

// Even without a prior start, loadingStop seeks to frame 9 of 10.
TEST_F(MyLoadingTest, StopWithoutListenerOnlyTracesAndRests) {
    auto overlay = overlayOf(10);
    overlay->loadingStop();
    EXPECT_EQ(scene.traces.take(), (Lines{"Source/MyLoading:53: loadingStop", "Source/MyLoading:58: totals:10"}));
    EXPECT_EQ(overlay->loading->currentFrame(), 9);
}

// With one frame there is no frame before the last, so the overlay keeps tracing frame 1 and never
// calls loadingStop.
TEST_F(MyLoadingTest, OneFrameAnimationNeverRests) {
    auto overlay = overlayOf(1);
    overlay->loadingStart();
    overlay->loadingNext();
    scene.traces.take();
    for (int tick = 0; tick < 3; ++tick) scene.tick();
    EXPECT_EQ(scene.traces.take(), (Lines{current(1), current(1), current(1)}));
}

// With children 1 and 2 left out, the visibility steps are skipped, and the animation still plays
// on to rest on frame 11 of 12.
TEST_F(MyLoadingTest, MissingChildrenSkipTheirVisibilityChange) {
    auto overlay = overlayOf(12, {1, 2});
    overlay->loadingStart();
    overlay->loadingNext();
    for (int tick = 0; tick < 12; ++tick) scene.tick();
    EXPECT_EQ(overlay->loading->numChildren(), 1);
    EXPECT_EQ(overlay->loading->currentFrame(), 11);
}

}  // namespace
