/*
 * Walks display trees into a RecordingRenderer and compares its log of calls as strings. The log
 * records the order of frame, graphics, bitmap, mask and layer calls and the matrices, alphas,
 * colour transforms and layer bounds they carry. Two FrameRenderer tests check that render returns
 * true only when the tree or the frame setup changed, and that the background and shapes reach the
 * surface pixels.
 */
#include "kit/view/render/DisplayListWalker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kit/view/display/Bitmap.h"
#include "kit/view/display/Shape.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/filters/BitmapFilter.h"
#include "kit/view/render/FrameRenderer.h"
#include "kit/view/render/RecordingRenderer.h"

namespace view::render {
namespace {

using ::testing::ElementsAre;

// A red 10 by 10 square at (x, y).
std::shared_ptr<display::Shape> filledShape(double x, double y) {
    auto shape = display::Shape::create();
    shape->setX(x);
    shape->setY(y);
    shape->graphics()->beginFill(0xFF0000);
    shape->graphics()->drawRect(0, 0, 10, 10);
    return shape;
}

class DisplayListWalkerTest : public ::testing::Test {
protected:
    // Walks one 100 by 80 frame on a white background under rootMatrix.
    const std::vector<std::string>& render(const display::DisplayObject& root, geom::Matrix rootMatrix = {}) {
        DisplayListWalker(recorder_).renderFrame(root, {100, 80, 0xFFFFFFFF, rootMatrix});
        return recorder_.calls();
    }
    RecordingRenderer recorder_;
};

TEST_F(DisplayListWalkerTest, DrawsOwnDrawingThenChildrenWithConcatenatedState) {
    auto root = display::Sprite::create();
    root->setX(10);
    root->setY(20);
    root->setScaleX(2);
    root->setScaleY(2);
    root->setAlpha(0.5);
    root->graphics()->beginFill(0);
    root->graphics()->drawRect(0, 0, 1, 1);
    auto child = filledShape(5, 5);
    child->setAlpha(0.5);
    root->addChild(child);
    auto hidden = filledShape(0, 0);
    hidden->setVisible(false);
    root->addChild(hidden);
    root->addChild(display::Shape::create());  // an empty drawing is not drawn

    // Root scale 2 under the 1.5 root matrix gives 3, and its offset becomes (15, 30). The child
    // at (5, 5) lands at 15 + 5 * 3 = 30 and 30 + 15 = 45, with alpha 0.5 * 0.5 = 0.25. The hidden
    // and empty shapes produce no calls.
    EXPECT_THAT(render(*root, {1.5, 0, 0, 1.5, 0, 0}),
                ElementsAre("beginFrame 100x80", "graphics #1 matrix(3 0 0 3 15 30) alpha 0.5",
                            "graphics #2 matrix(3 0 0 3 30 45) alpha 0.25", "endFrame"));
    // The second drawn graphics is the child's own Graphics object, not a copy.
    EXPECT_EQ(recorder_.graphicsDrawn()[1], child->graphics().get());
}

// Outer has a red multiplier of 0.5 and an offset of 10, and inner has an offset of 100. The inner
// offset is scaled by the outer multiplier: 0.5 * 100 + 10 = 60.
TEST_F(DisplayListWalkerTest, ColourTransformsConcatenateOffsetsThroughOuterMultipliers) {
    auto outer = display::Sprite::create();
    outer->setColorTransform({0.5, 1, 1, 1, 10, 0, 0, 0});
    auto inner = filledShape(0, 0);
    inner->setColorTransform({1, 1, 1, 1, 100, 0, 0, 0});
    outer->addChild(inner);
    render(*outer);
    // The outer sprite has no drawing, so only inner is drawn.
    ASSERT_EQ(recorder_.statesDrawn().size(), 1u);
    const geom::ColorTransform& drawn = recorder_.statesDrawn()[0].colorTransform;
    EXPECT_EQ(drawn.redMultiplier, 0.5);
    EXPECT_EQ(drawn.redOffset, 60);
}

// Holder at x 40 plus the mask's own x 1 gives 41. The mask is drawn only between beginMask and
// beginMaskedContent, around the bitmap, and not again as holder's child.
TEST_F(DisplayListWalkerTest, AMaskIsDrawnOnlyAsTheMaskOfWhatItClipsAtItsOwnPlace) {
    auto root = display::Sprite::create();
    auto holder = display::Sprite::create();
    holder->setX(40);
    auto bitmap = display::Bitmap::create(display::BitmapData::create(4, 4));
    bitmap->setX(7);
    auto mask = filledShape(1, 2);
    mask->setVisible(false);  // a mask clips whether it is visible or not
    holder->addChild(mask);
    root->addChild(holder);
    root->addChild(bitmap);
    bitmap->setMask(mask);

    EXPECT_THAT(render(*root),
                ElementsAre("beginFrame 100x80", "beginMask", "graphics #1 matrix(1 0 0 1 41 2)", "beginMaskedContent",
                            "bitmap 4x4 matrix(1 0 0 1 7 0)", "endMask", "endFrame"));
}

// The Multiply sprite and the blurred shape each become a layer carrying root's alpha 0.5. The
// Layer sprite's alpha becomes 0.5 * 0.5 = 0.25, and the Shader shape is drawn plainly with alpha
// 0.5.
TEST_F(DisplayListWalkerTest, BlendModesAndFiltersWrapTheObjectAndItsChildrenInALayer) {
    auto root = display::Sprite::create();
    root->setAlpha(0.5);
    auto multiplied = display::Sprite::create();
    multiplied->setBlendMode(display::BlendMode::Multiply);
    multiplied->addChild(filledShape(0, 0));
    auto blurred = filledShape(0, 0);
    blurred->setFilters({filters::BlurFilter{}});
    root->addChild(multiplied);
    root->addChild(blurred);
    // A layer gathers its children before its alpha applies, so they do not show through each other.
    auto layered = display::Sprite::create();
    layered->setBlendMode(display::BlendMode::Layer);
    layered->setAlpha(0.5);
    layered->addChild(filledShape(0, 0));
    root->addChild(layered);
    auto shaded = filledShape(0, 0);
    shaded->setBlendMode(display::BlendMode::Shader);  // draws as normal
    root->addChild(shaded);

    // The colour transform moves from the draws to the layer, and the layer knows its content's bounds.
    EXPECT_THAT(
        render(*root),
        ElementsAre(
            "beginFrame 100x80", "beginLayer multiply filters 0 alpha 0.5 bounds(0 0 10 10)",
            "graphics #1 matrix(1 0 0 1 0 0)", "endLayer", "beginLayer normal filters 1 alpha 0.5 bounds(0 0 10 10)",
            "graphics #2 matrix(1 0 0 1 0 0)", "endLayer", "beginLayer layer filters 0 alpha 0.25 bounds(0 0 10 10)",
            "graphics #3 matrix(1 0 0 1 0 0)", "endLayer", "graphics #4 matrix(1 0 0 1 0 0) alpha 0.5", "endFrame"));
}

// A layer's content bounds take in what its children's filters spread, in frame pixels: the stage scale
// doubles a blur's reach, the children's own scale does not.
TEST_F(DisplayListWalkerTest, LayerBoundsGrowByTheFiltersOfChildrenAtTheStageScale) {
    auto root = display::Sprite::create();
    auto holder = display::Sprite::create();
    holder->setBlendMode(display::BlendMode::Multiply);
    auto blurred = filledShape(5, 5);
    blurred->setScaleX(3);
    blurred->setFilters({filters::BlurFilter{4, 2, 1}});
    holder->addChild(blurred);
    root->addChild(holder);

    // The stage matrix doubles both the shape's frame bounds and the blur's spread.
    const auto& calls = render(*root, geom::Matrix{2, 0, 0, 2, 0, 0});
    ASSERT_GE(calls.size(), 3u);
    // The shape covers (10, 10)-(70, 30); a 4 by 2 box spreads 2 by 1 stage pixels, 4 by 2 frame pixels.
    EXPECT_EQ(calls[1], "beginLayer multiply filters 0 bounds(6 8 68 24)");
    // The blurred shape's own layer reports its unspread content bounds.
    EXPECT_EQ(calls[2], "beginLayer normal filters 1 bounds(10 10 60 20)");
}

// Auto snaps only at scale 1, so 2.6 and 4.6 become 3 and 5. At scale 2 it keeps the fractions,
// Always snaps and Never keeps them.
TEST_F(DisplayListWalkerTest, BitmapsSnapToWholePixelsByTheirPixelSnapping) {
    struct Case {
        display::PixelSnapping snapping;
        double scale;
        const char* expected;
    };
    const Case cases[] = {
        {display::PixelSnapping::Auto, 1, "bitmap 2x2 matrix(1 0 0 1 3 5)"},
        {display::PixelSnapping::Auto, 2, "bitmap 2x2 matrix(2 0 0 2 2.6 4.6)"},
        {display::PixelSnapping::Always, 2, "bitmap 2x2 matrix(2 0 0 2 3 5)"},
        {display::PixelSnapping::Never, 1, "bitmap 2x2 matrix(1 0 0 1 2.6 4.6)"},
    };
    for (const Case& testCase : cases) {
        auto bitmap = display::Bitmap::create(display::BitmapData::create(2, 2), testCase.snapping);
        bitmap->setX(2.6);
        bitmap->setY(4.6);
        bitmap->setScaleX(testCase.scale);
        bitmap->setScaleY(testCase.scale);
        // at(1) is the bitmap call that follows beginFrame; the bitmap is the root itself.
        EXPECT_EQ(render(*bitmap).at(1), testCase.expected);
    }
}

// Render reports drawing on the first frame, after a moved child, after a changed drawing and
// after a new frame size. The same frame repeated draws nothing.
TEST(FrameRendererTest, DrawsAgainOnlyWhenTheTreeOrTheFrameChanged) {
    auto root = display::Sprite::create();
    auto shape = filledShape(0, 0);
    root->addChild(shape);
    const FrameSetup setup{20, 20, 0xFFFFFFFF, {}};
    FrameRenderer renderer;

    EXPECT_TRUE(renderer.render(*root, setup));
    EXPECT_FALSE(renderer.render(*root, setup));
    shape->setX(5);
    EXPECT_TRUE(renderer.render(*root, setup)) << "a moved child";
    EXPECT_FALSE(renderer.render(*root, setup));
    shape->graphics()->lineTo(3, 3);
    EXPECT_TRUE(renderer.render(*root, setup)) << "a changed drawing";
    EXPECT_TRUE(renderer.render(*root, {40, 20, 0xFFFFFFFF, {}})) << "another frame size";
    EXPECT_FALSE(renderer.render(*root, {40, 20, 0xFFFFFFFF, {}}));
}

// The background is set to 0xFF0000FF, and the square covers 10 to 20 on both axes.
TEST(FrameRendererTest, PaintsTheBackgroundAndTheTree) {
    auto root = display::Sprite::create();
    root->addChild(filledShape(10, 10));
    FrameRenderer renderer;
    renderer.render(*root, {20, 20, 0xFF0000FF, {}});
    cairo_surface_t* surface = renderer.surface();
    const auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Reads one 32-bit word per pixel, using the surface stride to step rows.
    const auto pixel = [&](int x, int y) { return reinterpret_cast<const std::uint32_t*>(data + stride * y)[x]; };
    EXPECT_EQ(pixel(5, 5), 0xFF0000FFu);
    // Inside the square the pixel is opaque red; (5, 5) still shows the background.
    EXPECT_EQ(pixel(15, 15), 0xFFFF0000u);
}

}  // namespace
}  // namespace view::render
