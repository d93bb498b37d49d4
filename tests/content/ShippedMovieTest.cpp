#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "kit/core/app/Clock.h"
#include "kit/view/display/MovieClip.h"
#include "kit/view/display/SimpleButton.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/display/Stage.h"
#include "kit/view/render/DrawingBudget.h"
#include "kit/view/render/FrameRenderer.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/render/GoldenImage.h"
#include "tests/support/render/ImageComparison.h"
#include "tools/merrowin-content/Showing.h"
#include "tools/merrowin-render/BundleOpening.h"
#include "tools/merrowin-render/ClipRenderer.h"
#include "tools/merrowin-render/RenderTool.h"

namespace {

using content_generator::LOOP_FRAME;
using content_generator::MOVIE_FRAMES;
using content_generator::PLAY_FRAME;
using content_generator::STOP_FRAME;

const std::string MOVIE = std::string(MERROWIN_CONTENT) + "/lib/merrowin.zip";
const std::string LOADING = std::string(MERROWIN_CONTENT) + "/lib/loading.zip";
constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;

// How many pixels of the surface are not the stage's white.
int paintedPixels(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    int painted = 0;
    for (int y = 0; y < cairo_image_surface_get_height(surface); y += 4) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < cairo_image_surface_get_width(surface); x += 4) painted += (row[x] & 0xFFFFFF) != 0xFFFFFF;
    }
    return painted;
}

std::uint32_t pixelAt(cairo_surface_t* surface, int x, int y) {
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

TEST(ShippedMovie, HasItsLabelsAndLength) {
    const auto library = render_tool::openBundle(MOVIE);
    const auto clip = render_tool::rootClip(*library);
    std::vector<std::string> expected = {"frames: " + std::to_string(MOVIE_FRAMES), "frameRate: 30",
                                         "label: stop " + std::to_string(STOP_FRAME),
                                         "label: play " + std::to_string(PLAY_FRAME)};
    for (int frame = LOOP_FRAME; frame < LOOP_FRAME + content_generator::LOOP_LABELS; ++frame) {
        expected.push_back("label: loop " + std::to_string(frame));
    }
    EXPECT_EQ(render_tool::describeClip(*clip, *library), expected);
    EXPECT_GE(MOVIE_FRAMES, 20 * 30);
    EXPECT_LE(MOVIE_FRAMES, 40 * 30);
}

// Every frame draws and covers the whole design area: no frame leaves the bare stage showing. The
// drawing budget stays far above what the heaviest frame draws.
TEST(ShippedMovie, RendersEveryFrameOverTheWholeStage) {
    const auto library = render_tool::openBundle(MOVIE);
    // At half size: the same drawing of every frame at a quarter of the pixels, which the sanitizer build
    // feels.
    constexpr int HALF_WIDTH = WIDTH / 2;
    constexpr int HALF_HEIGHT = HEIGHT / 2;
    render_tool::ClipRenderer renderer(render_tool::rootClip(*library), HALF_WIDTH, HALF_HEIGHT, 0.5);
    constexpr int SAMPLED = (HALF_WIDTH / 4) * (HALF_HEIGHT / 4);
    std::int64_t heaviestWork = 0;
    for (int frame = 1; frame <= MOVIE_FRAMES; ++frame) {
        cairo_surface_t* surface = renderer.render(frame);
        heaviestWork = std::max(heaviestWork, renderer.frameRenderer().drawingBudget().work());
        ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS) << "frame " << frame;
        // White clouds and highlights aside, the stage's white shows nowhere.
        ASSERT_GT(paintedPixels(surface), SAMPLED * 95 / 100) << "frame " << frame;
        for (const auto& [x, y] : {std::pair{1, 1}, std::pair{HALF_WIDTH - 2, 1}, std::pair{1, HALF_HEIGHT - 2},
                                   std::pair{HALF_WIDTH - 2, HALF_HEIGHT - 2}}) {
            ASSERT_NE(pixelAt(surface, x, y) & 0xFFFFFF, 0xFFFFFFu) << "frame " << frame << " at " << x << ", " << y;
        }
    }
    EXPECT_GT(heaviestWork, 0);
    EXPECT_LE(heaviestWork * 20, renderer.frameRenderer().drawingBudget().budget());
}

// Scaled past the design size, as a large window or the tool's --scale shows it, the movie still covers
// the stage in every corner once its opening is over.
TEST(ShippedMovie, ScaledPastTheDesignSizeItCoversTheStage) {
    const auto library = render_tool::openBundle(MOVIE);
    constexpr double SCALE = 1.25;
    constexpr int SCALED_WIDTH = 1000;
    constexpr int SCALED_HEIGHT = 750;
    render_tool::ClipRenderer renderer(render_tool::rootClip(*library), SCALED_WIDTH, SCALED_HEIGHT, SCALE);
    for (const int frame : {61, 181, 300, 420, 700}) {
        cairo_surface_t* surface = renderer.render(frame);
        for (const auto& [x, y] : {std::pair{1, 1}, std::pair{SCALED_WIDTH - 2, 1}, std::pair{1, SCALED_HEIGHT - 2},
                                   std::pair{SCALED_WIDTH - 2, SCALED_HEIGHT - 2}}) {
            EXPECT_NE(pixelAt(surface, x, y) & 0xFFFFFF, 0xFFFFFFu) << "frame " << frame << " at " << x << ", " << y;
        }
    }
}

// The tool itself renders the movie's frames from the committed file without complaint.
TEST(ShippedMovie, RenderToolWritesFrames) {
    test_support::TemporaryDirectory output;
    std::ostringstream out;
    std::ostringstream errors;
    const int status = render_tool::runTool({MOVIE, output.path().string(), "--frames", "1,180,720"}, out, errors);
    EXPECT_EQ(status, render_tool::EXIT_WRITTEN) << errors.str();
    EXPECT_EQ(errors.str(), "");
    for (int frame : {1, 180, 720})
        EXPECT_TRUE(std::filesystem::exists(output.file(render_tool::frameFileName(frame))));
}

// A clip drawn at half size on a larger stage of a colour the shipped art never uses, its design area
// inset by a margin on every side, to see whether anything it draws lands outside that area: the player
// does not cut the design area, so in a window of another shape whatever lies beyond it shows.
class DesignAreaWatch {
public:
    explicit DesignAreaWatch(std::shared_ptr<view::display::MovieClip> clip)
        : stage_(view::display::Stage::create(std::make_shared<core::app::ManualClock>(), AREA_WIDTH + 2 * MARGIN,
                                              AREA_HEIGHT + 2 * MARGIN)),
          clip_(std::move(clip)) {
        stage_->setColor(OUTSIDE);
        clip_->setX(MARGIN);
        clip_->setY(MARGIN);
        clip_->setScaleX(SCALE);
        clip_->setScaleY(SCALE);
        stage_->addChild(clip_);
    }

    // Draws the stage as it stands and describes the pixels outside the design area that are not the
    // stage's colour ("" when there are none), in the design area's coordinates.
    std::string drawSpill() {
        renderer_.render(*stage_, view::render::stageFrameSetup(*stage_, 1));
        cairo_surface_t* surface = renderer_.surface();
        cairo_surface_flush(surface);
        int spilt = 0;
        std::string first;
        for (int y = 0; y < cairo_image_surface_get_height(surface); ++y) {
            for (int x = 0; x < cairo_image_surface_get_width(surface); ++x) {
                const bool inside = x >= MARGIN && x < MARGIN + AREA_WIDTH && y >= MARGIN && y < MARGIN + AREA_HEIGHT;
                if (inside || pixelAt(surface, x, y) == (0xFF000000u | OUTSIDE)) continue;
                if (spilt++ == 0) {
                    first = "(" + std::to_string(int((x - MARGIN) / SCALE)) + ", " +
                            std::to_string(int((y - MARGIN) / SCALE)) + ")";
                }
            }
        }
        return spilt == 0 ? "" : std::to_string(spilt) + " pixels drawn outside the design area, the first at " + first;
    }

    const std::shared_ptr<view::display::MovieClip>& clip() const { return clip_; }

private:
    static constexpr double SCALE = 0.5;
    static constexpr int AREA_WIDTH = WIDTH / 2;
    static constexpr int AREA_HEIGHT = HEIGHT / 2;
    // 240 pixels of the design on every side: room for a cloud or a bird coming in from well outside.
    static constexpr int MARGIN = 120;
    static constexpr std::uint32_t OUTSIDE = 0xFF00FF;
    std::shared_ptr<view::display::Stage> stage_;
    std::shared_ptr<view::display::MovieClip> clip_;
    view::render::FrameRenderer renderer_;
};

// Every frame of the movie, played through in order as the player plays it, and the lantern in each of
// its looks (under the mouse it grows and glows), keeps within the design area.
TEST(ShippedMovie, DrawsNothingOutsideItsDesignArea) {
    const auto library = render_tool::openBundle(MOVIE);
    DesignAreaWatch watch(render_tool::rootClip(*library));
    for (int frame = 1; frame <= MOVIE_FRAMES; ++frame) {
        watch.clip()->gotoAndStop(core::Value(frame));
        ASSERT_EQ(watch.drawSpill(), "") << "frame " << frame;
    }
    int buttons = 0;
    for (int index = 0; index < watch.clip()->numChildren(); ++index) {
        const auto button = std::dynamic_pointer_cast<view::display::SimpleButton>(watch.clip()->getChildAt(index));
        if (!button) continue;
        ++buttons;
        for (const auto& state : {button->overState(), button->downState()}) {
            button->setUpState(state);
            EXPECT_EQ(watch.drawSpill(), "") << "button at " << button->x() << ", " << button->y();
        }
    }
    EXPECT_EQ(buttons, 1);
}

// The loading animation, whose backdrop fills the design area behind the start button, keeps within it
// on each of its frames too.
TEST(ShippedLoading, DrawsNothingOutsideItsDesignArea) {
    const auto library = render_tool::openBundle(LOADING);
    DesignAreaWatch watch(render_tool::rootClip(*library));
    const auto animation = std::dynamic_pointer_cast<view::display::MovieClip>(watch.clip()->getChildAt(0));
    ASSERT_TRUE(animation);
    for (int frame = 1; frame <= animation->totalFrames(); ++frame) {
        animation->gotoAndStop(core::Value(frame));
        ASSERT_EQ(watch.drawSpill(), "") << "frame " << frame;
    }
}

class ShippedMovieFrame : public testing::TestWithParam<int> {};

// Reference pictures of a few moments: the opening iris, the pause's caption, dusk, and the night.
TEST_P(ShippedMovieFrame, MatchesItsReferencePicture) {
    const auto library = render_tool::openBundle(MOVIE);
    render_tool::ClipRenderer renderer(render_tool::rootClip(*library), WIDTH / 2, HEIGHT / 2, 0.5);
    const std::string folder = std::string(MERROWIN_TEST_DATA) + "/content-render/frame-" + std::to_string(GetParam());
    view::render::testing::expectMatchesExpectedImage(renderer.render(GetParam()), folder, 3);
}

INSTANTIATE_TEST_SUITE_P(Moments, ShippedMovieFrame, testing::Values(25, 181, 420, 700));

// The movie playing on a stage of its own, fitted by height and centred as the player fits it, drawn
// after every step by a frame renderer of the given threading and layer keeping.
class PlayedMovie {
public:
    PlayedMovie(const view::utils::AssetLibraryPtr& library, int width, int height,
                const view::render::FrameThreading& threading, view::render::LayerKeeping keeping)
        : stage_(view::display::Stage::create(std::make_shared<core::app::ManualClock>(), width, height)),
          renderer_(threading, keeping) {
        const double scale = height / double(HEIGHT);
        const auto fitted = view::display::Sprite::create();
        fitted->setScaleX(scale);
        fitted->setScaleY(scale);
        fitted->setX((width - WIDTH * scale) / 2);
        stage_->addChild(fitted);
        clip_ = render_tool::rootClip(*library);
        fitted->addChild(clip_);
        clip_->gotoAndPlay(core::Value(1));
    }

    cairo_surface_t* drawNext() {
        if (drawn_++ > 0) stage_->step(FRAME_STEP_MS);
        renderer_.render(*stage_, view::render::stageFrameSetup(*stage_, 1));
        cairo_surface_flush(renderer_.surface());
        return renderer_.surface();
    }
    int currentFrame() const { return clip_->currentFrame(); }
    // The frame last drawn, drawn whole by a renderer that never drew before.
    cairo_surface_t* drawFresh() {
        fresh_ = std::make_unique<view::render::FrameRenderer>(view::render::FrameThreading{1, 0});
        fresh_->render(*stage_, view::render::stageFrameSetup(*stage_, 1));
        cairo_surface_flush(fresh_->surface());
        return fresh_->surface();
    }

private:
    static constexpr std::int64_t FRAME_STEP_MS = 33;
    std::shared_ptr<view::display::Stage> stage_;
    std::shared_ptr<view::display::MovieClip> clip_;
    view::render::FrameRenderer renderer_;
    std::unique_ptr<view::render::FrameRenderer> fresh_;
    int drawn_ = 0;
};

// Played as the player plays it, wider than the design so that the design area's mask ends inside a
// pixel column, every frame drawn in bands by four threads with layer images kept from frame to frame
// is the frame one thread draws whole and afresh: layers filtered only where a band needs them see all
// they spread into it. Cairo rounds a fill cut at a band's edge by a level now and then, so a row may
// be off by one.
TEST(ShippedMovie, FramesDrawnInBandsWithKeptLayersEqualFramesDrawnWhole) {
    const auto library = render_tool::openBundle(MOVIE);
    constexpr int PLAYED_WIDTH = 360;
    constexpr int PLAYED_HEIGHT = 200;
    PlayedMovie banded(library, PLAYED_WIDTH, PLAYED_HEIGHT, {4, 0}, view::render::LayerKeeping::On);
    PlayedMovie whole(library, PLAYED_WIDTH, PLAYED_HEIGHT, {1, 0}, view::render::LayerKeeping::Off);
    for (int step = 0; step < MOVIE_FRAMES; ++step) {
        cairo_surface_t* bandedFrame = banded.drawNext();
        cairo_surface_t* wholeFrame = whole.drawNext();
        ASSERT_EQ(banded.currentFrame(), whole.currentFrame());
        const auto comparison = view::render::testing::compareImages(bandedFrame, wholeFrame, 0, "");
        ASSERT_LE(comparison.largestDifference, 1) << "frame " << whole.currentFrame();
        ASSERT_LE(comparison.pixelsOverTolerance, PLAYED_WIDTH) << "frame " << whole.currentFrame();
    }
}

// The opening iris, its content's layers made under the iris's mask, played as the player plays it (one
// thread drawing what changed) and in bands of two and four threads, at the design size and in a larger
// window: every frame is the frame a renderer that never drew before draws whole, to the byte.
TEST(ShippedMovie, TheOpeningIrisIsTheSameHoweverItsFramesAreDrawn) {
    const auto library = render_tool::openBundle(MOVIE);
    constexpr int IRIS_FRAMES = 30;
    for (const auto& [width, height] : {std::pair{WIDTH, HEIGHT}, std::pair{1017, 750}}) {
        for (const std::size_t threads : {1u, 2u, 4u}) {
            PlayedMovie played(library, width, height, {threads, 0}, view::render::LayerKeeping::On);
            for (int step = 0; step < IRIS_FRAMES; ++step) {
                cairo_surface_t* frame = played.drawNext();
                const auto comparison = view::render::testing::compareImages(frame, played.drawFresh(), 0, "");
                EXPECT_EQ(comparison.pixelsOverTolerance, 0)
                    << width << " x " << height << ", " << threads << " threads, frame " << played.currentFrame()
                    << ": up to " << comparison.largestDifference << " levels";
            }
        }
    }
}

}  // namespace

namespace {

std::shared_ptr<view::display::MovieClip> clipAt(const view::display::DisplayObjectContainer& parent, int index) {
    return std::dynamic_pointer_cast<view::display::MovieClip>(parent.getChildAt(index));
}

// What the loading overlay and the start button take from the loading animation: child 0 of the root
// and its own child 0 are clips; children 1 and 2 are there on frames 5 and 8; child 1 on frame 5 is
// the button's picture; and the animation has room to rest before its end.
TEST(ShippedLoading, HoldsWhatTheOverlayAndTheStartButtonTake) {
    const auto library = render_tool::openBundle(LOADING);
    const auto root = render_tool::rootClip(*library);
    const auto animation = clipAt(*root, 0);
    ASSERT_TRUE(animation);
    EXPECT_TRUE(clipAt(*animation, 0));
    EXPECT_GT(animation->totalFrames(), 9);
    for (int frame : {5, 8}) {
        animation->gotoAndStop(frame);
        EXPECT_GE(animation->numChildren(), 3) << "frame " << frame;
    }
    animation->gotoAndStop(5);
    const auto picture = animation->getChildAt(1);
    ASSERT_TRUE(picture);
    // Placed at (300, 200), a picture of up to 200 by 200 sits in the middle of the design area.
    EXPECT_GT(picture->width(), 150);
    EXPECT_LE(picture->width(), 200);
    EXPECT_GT(picture->height(), 150);
    EXPECT_LE(picture->height(), 200);
}

}  // namespace
