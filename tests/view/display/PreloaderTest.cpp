/*
 * Tests the preloader and its default progress bar on a 400 x 300 white stage with a manual clock.
 * The fixture renders the stage to a cairo image surface and reads single pixels, checking where
 * the bar is drawn and how far it is filled. The preloader shows the display on the stage, update
 * sets the progress and start begins a timed fade. Frame steps carry the fade until the display
 * leaves the stage and onComplete fires.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <memory>
#include <vector>

#include "kit/view/display/DefaultPreloader.h"
#include "kit/view/display/Preloader.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/display/Stage.h"
#include "kit/view/events/Event.h"
#include "kit/view/render/FrameRenderer.h"

namespace view::display {
namespace {

// A 400 x 300 white stage on a manual clock, with the progress display shown by a preloader.
class PreloaderTest : public testing::Test {
protected:
    void SetUp() override {
        // Records the clock time of each completion, so a test can check when it fired and how
        // often.
        preloader->onComplete.add([this] { completions.push_back(clock->milliseconds()); });
    }

    // The colour 0xRRGGBB of a stage pixel as drawn.
    std::uint32_t pixel(int x, int y) {
        // Each read renders a fresh frame, so the pixel reflects every change made before the
        // call.
        renderer.render(*stage, render::stageFrameSetup(*stage, 1));
        cairo_surface_t* surface = renderer.surface();
        cairo_surface_flush(surface);
        // Rows are stride bytes apart, which may be more than four times the width; the mask drops
        // the high byte, which in cairo's 32-bit format is the alpha.
        const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
    }

    void stepTo(std::int64_t milliseconds) {
        clock->set(milliseconds);
        stage->step();
    }

    std::shared_ptr<core::app::ManualClock> clock = std::make_shared<core::app::ManualClock>();
    std::shared_ptr<Stage> stage = Stage::create(clock, 400, 300);
    std::shared_ptr<DefaultPreloader> display = DefaultPreloader::create();
    std::shared_ptr<Preloader> preloader = Preloader::create(display, stage);
    render::FrameRenderer renderer;
    std::vector<std::int64_t> completions;
};

TEST_F(PreloaderTest, TheBarIsCentredAndFilledByLoadedOverTotal) {
    ASSERT_EQ(stage->getChildAt(0), display);
    // The bar: 240 wide (60% of the stage, at most 300), 8 high, from (80, 146); its fill starts 2 in.
    const std::uint32_t bar = DefaultPreloader::barColorFor(0xFFFFFF);
    EXPECT_EQ(pixel(80, 146), bar);
    // The fill starts 2 in from the edge; with no progress, (100, 150) inside the bar stays white.
    EXPECT_EQ(pixel(100, 150), 0xFFFFFFu);

    preloader->update(50, 100);
    EXPECT_DOUBLE_EQ(display->progress(), 0.5);
    // At 0.5 the fill covers half of 236 from x 82, so it reaches x 200: x 195 is bar colour and x
    // 205 is white.
    EXPECT_EQ(pixel(100, 150), bar);
    EXPECT_EQ(pixel(195, 150), bar);
    EXPECT_EQ(pixel(205, 150), 0xFFFFFFu);
    EXPECT_EQ(pixel(100, 140), 0xFFFFFFu);

    // A total of 0 gives progress 0 rather than a division; 300 of 100 is capped at 1.
    preloader->update(7, 0);
    EXPECT_DOUBLE_EQ(display->progress(), 0.0);
    preloader->update(300, 100);
    EXPECT_DOUBLE_EQ(display->progress(), 1.0);
}

TEST_F(PreloaderTest, TheBarFollowsTheStageSize) {
    // The bar is 60% of the width, 60 wide, at x (100 - 60) / 2 = 20 and y (50 - 8) / 2 = 21.
    stage->resize(100, 50);
    // 60 wide from (20, 21).
    EXPECT_EQ(pixel(20, 21), DefaultPreloader::barColorFor(0xFFFFFF));
    EXPECT_EQ(pixel(19, 21), 0xFFFFFFu);
}

TEST_F(PreloaderTest, ColoursReadOnLightAndDarkStages) {
    EXPECT_EQ(DefaultPreloader::barColorFor(0xFFFFFF), 0x404040u);
    EXPECT_EQ(DefaultPreloader::barColorFor(0xFFFF00), 0x404040u);
    EXPECT_EQ(DefaultPreloader::barColorFor(0x000000), 0xD0D0D0u);
    EXPECT_EQ(DefaultPreloader::barColorFor(0x0000FF), 0xD0D0D0u);
    stage->setColor(0x000000);
    stage->resize(400, 300);
    EXPECT_EQ(pixel(80, 146), 0xD0D0D0u);
}

TEST_F(PreloaderTest, CompletesOnceTheFadeHasFinishedAndLeavesTheStage) {
    stepTo(1000);
    // start fills the bar to 1.0 and begins the fade, timed from the clock at 1000.
    preloader->start();
    EXPECT_DOUBLE_EQ(display->progress(), 1.0);
    stepTo(1150);
    // Halfway through the fade (150 ms in), the alpha is near 0.5 and no completion has fired yet.
    EXPECT_NEAR(display->alpha(), 0.5, 0.01);
    EXPECT_TRUE(completions.empty());
    EXPECT_FALSE(preloader->complete());

    stepTo(1000 + DefaultPreloader::FADE_MILLISECONDS);
    // Completion fires on the step that ends the fade, logged at 1300; the display is then off the
    // stage and has dropped its RESIZE and ENTER_FRAME listeners.
    EXPECT_EQ(completions, (std::vector<std::int64_t>{1300}));
    EXPECT_TRUE(preloader->complete());
    EXPECT_EQ(stage->numChildren(), 0);
    EXPECT_FALSE(stage->hasEventListener(events::Event::RESIZE)) << "the display leaves no listener behind";
    EXPECT_FALSE(display->hasEventListener(events::Event::ENTER_FRAME));

    // A second start after completion fires no new completion.
    preloader->start();
    stepTo(2000);
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(PreloaderTest, ADisplayTakenOffTheStageStopsFollowingItsSize) {
    // Removing the display also removes its stage RESIZE listener; adding it back registers the
    // listener again.
    stage->removeChild(display);
    EXPECT_FALSE(stage->hasEventListener(events::Event::RESIZE));
    stage->addChild(display);
    stage->resize(100, 50);
    EXPECT_EQ(pixel(20, 21), DefaultPreloader::barColorFor(0xFFFFFF)) << "back on the stage, it follows it again";
}

TEST(Preloader, WithoutAStageItCompletesAtOnce) {
    // With no stage there is nothing to show or fade, so start completes at once, and update adds
    // no completion.
    const auto preloader = Preloader::create(DefaultPreloader::create(), nullptr);
    int completions = 0;
    preloader->onComplete.add([&] { ++completions; });
    preloader->update(1, 2);
    preloader->start();
    EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace view::display
