#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "kit/view/display/Bitmap.h"
#include "kit/view/display/Shape.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/render/FrameRenderer.h"
#include "tests/support/render/ClippedEdges.h"
#include "tests/support/render/ImageComparison.h"
#include "tests/view/render/RenderSceneParts.h"

// Pictures scaled by the stage and turned, drawn in bands, in damage rectangles and from kept layers,
// against the same frame drawn whole by a fresh renderer.
namespace view::render {
namespace {

using display::Smoothing;
using testing::shapeAt;

constexpr int WIDTH = 620;
constexpr int HEIGHT = 470;

// Texels that differ from each of their neighbours by far more than antialiasing does, so that a
// picture sampled a texel off shows as a large difference wherever it is.
std::shared_ptr<display::BitmapData> texels(int width, int height) {
    auto bitmapData = display::BitmapData::create(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto red = static_cast<std::uint32_t>((x * 97 + y * 31) % 256);
            const auto green = static_cast<std::uint32_t>((x % 2) * 180 + 40);
            const auto blue = static_cast<std::uint32_t>((y % 2) * 180 + 40);
            bitmapData->setPixel32(x, y, 0xFF000000u | red << 16 | green << 8 | blue);
        }
    }
    return bitmapData;
}

// A rectangle of 480 x 360 filled with a repeated 32 x 40 picture under the fill matrix.
std::shared_ptr<display::Shape> backdrop(const geom::Matrix& fillMatrix, Smoothing smoothing) {
    return shapeAt(0, 0, [&](display::Graphics& graphics) {
        graphics.beginBitmapFill(texels(32, 40), fillMatrix, display::BitmapRepeat::Repeat, smoothing);
        graphics.drawRect(0, 0, 480, 360);
    });
}

geom::Matrix turned(double degrees) {
    const double radians = degrees * M_PI / 180;
    return {std::cos(radians), std::sin(radians), -std::sin(radians), std::cos(radians), 0, 0};
}

// Beside a clip edge cairo antialiases a turned outline by a few levels otherwise than without the clip
// (CLIPPED_EDGE_TOLERANCE); along the rows and columns of pixels it does not. A texel off differs by up
// to 225 levels, and a smoothed picture sampled from another fixed-point origin by a level or two.
using testing::CLIPPED_EDGE_TOLERANCE;

// The stage's scale and the matrix of the pictures in it (the backdrop's fill matrix; the photo's own
// matrix, moved to where it stands), and how far a pixel may differ.
struct SamplingCase {
    const char* name;
    geom::Matrix rootMatrix;
    geom::Matrix pictureMatrix;
    Smoothing smoothing;
    int tolerance;
};

void PrintTo(const SamplingCase& testCase, std::ostream* stream) { *stream << testCase.name; }

// A bitmap of 150 x 110 standing at (300, 180) under the picture matrix.
std::shared_ptr<display::Bitmap> photo(const SamplingCase& testCase) {
    auto bitmap = display::Bitmap::create(texels(150, 110), display::PixelSnapping::Never, testCase.smoothing);
    geom::Matrix placed = testCase.pictureMatrix;
    placed.translate(300, 180);
    bitmap->setMatrix(placed);
    return bitmap;
}

// The backdrop and the photo over it.
std::shared_ptr<display::Sprite> pictures(const SamplingCase& testCase) {
    auto root = display::Sprite::create();
    root->addChild(backdrop(testCase.pictureMatrix, testCase.smoothing));
    root->addChild(photo(testCase));
    return root;
}

const geom::Matrix RESIZED_WINDOW{1.25, 0, 0, 1.25, 8.5, 8.5};

FrameSetup setupOf(const SamplingCase& testCase) { return {WIDTH, HEIGHT, 0xFFF0F0E8, testCase.rootMatrix}; }

class PictureSamplingTest : public ::testing::TestWithParam<SamplingCase> {
protected:
    static void expectSameFrame(cairo_surface_t* actual, cairo_surface_t* expected, const std::string& how) {
        const testing::ComparisonResult result = testing::compareImages(actual, expected, GetParam().tolerance, "");
        ASSERT_TRUE(result.sizesMatch);
        EXPECT_EQ(result.pixelsOverTolerance, 0) << how << ": differs by up to " << result.largestDifference;
    }
};

// Every band samples the picture as the frame drawn whole does.
TEST_P(PictureSamplingTest, BandsSampleAsTheWholeFrame) {
    auto root = pictures(GetParam());
    FrameRenderer fresh(FrameThreading{1, 0});
    fresh.render(*root, setupOf(GetParam()));
    for (const std::size_t threads : {2u, 4u}) {
        FrameRenderer banded(FrameThreading{threads, 0});
        banded.render(*root, setupOf(GetParam()));
        expectSameFrame(banded.surface(), fresh.surface(), std::to_string(threads) + " threads");
    }
}

// A small picture moving by parts of a pixel over the backdrop and the photo damages only around
// itself; the pictures redrawn there are sampled as in the frame drawn whole.
TEST_P(PictureSamplingTest, DamageSamplesAsTheWholeFrame) {
    auto root = pictures(GetParam());
    auto mover = display::Bitmap::create(texels(12, 10), display::PixelSnapping::Never, GetParam().smoothing);
    mover->setX(270);
    mover->setY(120);
    root->addChild(mover);
    FrameRenderer damaged(FrameThreading{1, 0});
    damaged.render(*root, setupOf(GetParam()));
    for (int step = 1; step <= 8; ++step) {
        mover->setX(mover->x() + 7.25);
        mover->setY(mover->y() + 13.25);
        damaged.render(*root, setupOf(GetParam()));
        ASSERT_LT(damaged.damage().area(), WIDTH * HEIGHT / 10) << "only around the moved picture is drawn again";
        FrameRenderer fresh(FrameThreading{1, 0});
        fresh.render(*root, setupOf(GetParam()));
        expectSameFrame(damaged.surface(), fresh.surface(), "step " + std::to_string(step));
    }
}

// A layer kept from an earlier frame and composited after a move by whole frame pixels shows its
// pictures as drawn afresh at the new place: sampling moves with them.
TEST_P(PictureSamplingTest, KeptLayersSampleAsDrawnAfresh) {
    auto root = display::Sprite::create();
    auto glowing = display::Sprite::create();
    glowing->setFilters({filters::GlowFilter{}});
    glowing->addChild(photo(GetParam()));
    root->addChild(glowing);
    FrameRenderer kept(FrameThreading{1, 0});
    kept.render(*root, setupOf(GetParam()));
    int reused = 0;
    for (int step = 1; step <= 6; ++step) {
        // Four stage pixels are five frame pixels at a scale of 1.25.
        glowing->setX(glowing->x() - 4);
        glowing->setY(glowing->y() + 4 * step);
        kept.render(*root, setupOf(GetParam()));
        reused += kept.layerStatistics().layersReused;
        FrameRenderer fresh(FrameThreading{1, 0}, LayerKeeping::Off);
        fresh.render(*root, setupOf(GetParam()));
        expectSameFrame(kept.surface(), fresh.surface(), "step " + std::to_string(step));
    }
    EXPECT_GT(reused, 0) << "the layer is composited from its kept image";
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureSamplingTest,
    ::testing::Values(SamplingCase{"ScaledNearest", RESIZED_WINDOW, {}, Smoothing::Off, 0},
                      SamplingCase{"ScaledSmoothed", RESIZED_WINDOW, {}, Smoothing::On, 0},
                      SamplingCase{"TurnedNearest", {}, turned(23), Smoothing::Off, CLIPPED_EDGE_TOLERANCE},
                      SamplingCase{"TurnedSmoothed", {}, turned(23), Smoothing::On, CLIPPED_EDGE_TOLERANCE},
                      SamplingCase{"ScaledAndTurnedNearest", RESIZED_WINDOW, turned(-37), Smoothing::Off,
                                   CLIPPED_EDGE_TOLERANCE}),
    [](const auto& parameter) { return std::string(parameter.param.name); });

}  // namespace
}  // namespace view::render
