// Layers past what a renderer may spend on them are left out: their objects draw as if they had no
// filters or blend mode, with one warning, and the rest of the frame as usual.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/view/display/Shape.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/render/CairoRenderer.h"
#include "kit/view/render/DisplayListWalker.h"
#include "tests/support/render/ImageComparison.h"

namespace view::render {
namespace {

using filters::BitmapFilter;
using filters::BlurFilter;
using filters::GlowFilter;

constexpr int SIDE = 60;
const std::string WARNING = "[view.render.CairoRenderer] WARNING: ";

std::shared_ptr<display::Shape> square(double x, double y, std::vector<BitmapFilter> filters) {
    auto shape = display::Shape::create();
    shape->graphics()->beginFill(0x000000);
    shape->graphics()->drawRect(0, 0, 10, 10);
    shape->setX(x);
    shape->setY(y);
    shape->setFilters(std::move(filters));
    return shape;
}

// Draws the tree with the limits given; the frame's pixels stay with the renderer.
std::string draw(CairoRenderer& renderer, const display::DisplayObject& root, const LayerLimits& limits) {
    renderer.setLayerLimits(limits);
    ::testing::internal::CaptureStdout();
    DisplayListWalker(renderer).renderFrame(root, {SIDE, SIDE, 0xFFFFFFFF, {}});
    return ::testing::internal::GetCapturedStdout();
}

void expectSamePixels(cairo_surface_t* actual, cairo_surface_t* expected) {
    const auto comparison = testing::compareImages(actual, expected, 0, "");
    EXPECT_TRUE(comparison.sizesMatch);
    EXPECT_EQ(comparison.pixelsOverTolerance, 0);
}

TEST(LayerBudgetTest, LayersPastTheFramesWorkDrawWithoutTheirFilters) {
    const BlurFilter blur{4, 4, 1};
    auto root = display::Sprite::create();
    root->addChild(square(5, 5, {blur}));
    root->addChild(square(30, 30, {blur}));
    auto expectedRoot = display::Sprite::create();
    expectedRoot->addChild(square(5, 5, {blur}));
    expectedRoot->addChild(square(30, 30, {}));

    // The first layer is 10 + 2 pixels of antialiasing + 2 x 2 of blur a side, blurred once: 2 x 256
    // pixels of work.
    const LayerLimits oneLayer{LayerLimits{}.openPixels, 0, 2 * 256};
    CairoRenderer renderer;
    EXPECT_EQ(draw(renderer, *root, oneLayer),
              WARNING +
                  "Layers of this frame passed the budget of 512 pixels of work; later layers are drawn without "
                  "their filters and blend modes\n");
    CairoRenderer expected;
    EXPECT_EQ(draw(expected, *expectedRoot, oneLayer), "");
    expectSamePixels(renderer.surface(), expected.surface());
    // Each frame has its budget, and the warning is given once.
    EXPECT_EQ(draw(renderer, *root, oneLayer), "");
    expectSamePixels(renderer.surface(), expected.surface());
}

TEST(LayerBudgetTest, ALayerThatWouldHoldTooManyPixelsOpenIsLeftOut) {
    const auto nested = [](std::vector<BitmapFilter> innerFilters) {
        auto outer = display::Sprite::create();
        outer->addChild(square(20, 20, std::move(innerFilters)));
        outer->setFilters({GlowFilter{0xFF0000, 1, 4, 4, 2, 1, false, false}});
        auto root = display::Sprite::create();
        root->addChild(outer);
        return root;
    };
    // The outer layer fits (18 pixels a side), the inner one would take the open pixels past 500.
    const LayerLimits fewOpenPixels{500, 32, 1 << 24};
    CairoRenderer renderer;
    EXPECT_EQ(draw(renderer, *nested({BlurFilter{4, 4, 1}}), fewOpenPixels),
              WARNING +
                  "Cannot make a layer of 14x14 pixels (the layers open would hold more than 500 pixels); the "
                  "object is drawn without its filters and blend mode\n");
    CairoRenderer expected;
    EXPECT_EQ(draw(expected, *nested({}), fewOpenPixels), "");
    expectSamePixels(renderer.surface(), expected.surface());
}

}  // namespace
}  // namespace view::render
