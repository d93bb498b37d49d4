// What the renderer keeps between frames must never show stale pixels, must be shared by bitmaps that
// share pixels, and must not outlive what it was made from.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/view/display/Bitmap.h"
#include "kit/view/display/BitmapData.h"
#include "kit/view/display/Shape.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/render/CairoRenderer.h"
#include "kit/view/render/DisplayListWalker.h"
#include "kit/view/render/LeastRecentlyUsed.h"
#include "kit/view/render/SharedPaintCache.h"
#include "tests/support/render/ImageComparison.h"

namespace view::render {
namespace {

using testing::pixelAt;

// Each test bitmap is 8 x 8, so one tinted copy at 4 bytes per pixel takes 8 * 8 * 4 = 256 bytes,
// the figure the sharing test expects.
constexpr int SIDE = 8;
// Red to nothing, green and blue kept, blue lifted by 255: green becomes cyan.
const geom::ColorTransform TINT{0, 1, 1, 1, 0, 0, 255, 0};

class PaintCacheTest : public ::testing::Test {
protected:
    void render(const display::DisplayObject& root) { walker_.renderFrame(root, {20, 20, 0xFFFFFFFF, {}}); }
    std::uint32_t pixel(int x, int y) const { return pixelAt(renderer_.surface(), x, y); }

    // Members are built in declaration order, so the shared cache exists before the renderer that
    // takes it, and the renderer before the walker that draws through it; reordering these lines
    // would hand on unbuilt objects.
    std::shared_ptr<SharedPaintCache> shared_ = std::make_shared<SharedPaintCache>();
    CairoRenderer renderer_{shared_};
    DisplayListWalker walker_{renderer_};
};

TEST_F(PaintCacheTest, ChangedPixelsShowInTheNextFrameDrawnOrFilled) {
    struct Case {
        const char* name;
        geom::ColorTransform transform;
        std::uint32_t before;
        std::uint32_t after;
    };
    // Under TINT, green 0xFF00FF00 loses red, keeps green and gains full blue to become
    // 0xFF00FFFF; red 0xFFFF0000 loses its red and gains blue to become 0xFF0000FF.
    const Case cases[] = {
        {"as they are", {}, 0xFF00FF00, 0xFFFF0000},
        {"tinted", TINT, 0xFF00FFFF, 0xFF0000FF},
    };
    for (const Case& testCase : cases) {
        // The same pixels are shown once as a Bitmap and once as a bitmap fill, so each way of
        // drawing them must see the change.
        for (const bool asFill : {false, true}) {
            SCOPED_TRACE(std::string(testCase.name) + (asFill ? ", bitmap fill" : ", bitmap"));
            auto pixels = display::BitmapData::create(SIDE, SIDE, display::Transparency::Opaque, 0xFF00FF00);
            std::shared_ptr<display::DisplayObject> shown;
            if (asFill) {
                auto shape = display::Shape::create();
                shape->graphics()->beginBitmapFill(pixels);
                shape->graphics()->drawRect(0, 0, SIDE, SIDE);
                shown = shape;
            } else {
                shown = display::Bitmap::create(pixels);
            }
            shown->setColorTransform(testCase.transform);
            auto root = display::Sprite::create();
            root->addChild(shown);

            render(*root);
            EXPECT_EQ(testing::pixelText(pixel(4, 4)), testing::pixelText(testCase.before));
            // The filled square spans columns and rows 2 to 5, so (4, 4) must take the new colour
            // while (1, 1) keeps the old one.
            pixels->fillRect({2, 2, 4, 4}, 0xFFFF0000);
            render(*root);
            EXPECT_EQ(testing::pixelText(pixel(4, 4)), testing::pixelText(testCase.after));
            EXPECT_EQ(testing::pixelText(pixel(1, 1)), testing::pixelText(testCase.before));
        }
    }
}

TEST_F(PaintCacheTest, BitmapsSharingPixelsShareOneTintedCopyWhichGoesWithThem) {
    auto root = display::Sprite::create();
    auto original = display::BitmapData::create(SIDE, SIDE, display::Transparency::Opaque, 0xFF00FF00);
    for (int index = 0; index < 5; ++index) {
        // Five clones of one BitmapData under the same tint must leave only 256 tinted bytes, so
        // one tinted copy serves all five.
        auto bitmap = display::Bitmap::create(original->clone());
        bitmap->setX(index);
        bitmap->setColorTransform(TINT);
        root->addChild(bitmap);
    }
    // Dropping the original leaves the clones as the only holders of the pixels; once they leave
    // the display list, the next frame must free the tinted copy.
    original.reset();
    render(*root);
    EXPECT_EQ(shared_->tintedBytes(), std::size_t{SIDE * SIDE * 4});

    root->removeChildren();
    render(*root);
    EXPECT_EQ(shared_->tintedBytes(), 0u);
}

// A frame drawn in many parts (bands) is still one frame to the shared cache: a renderer drawing parts
// leaves sweeping to whoever ends the whole frame, so what a frame uses is not forgotten after a few
// frames of many bands.
TEST_F(PaintCacheTest, PartsOfFramesLeaveTheSharedCacheUnswept) {
    constexpr int FRAMES = 200;
    auto pixels = display::BitmapData::create(SIDE, SIDE, display::Transparency::Opaque, 0xFF00FF00);
    auto tinted = display::Bitmap::create(pixels);
    tinted->setColorTransform(TINT);
    auto root = display::Sprite::create();
    root->addChild(tinted);
    const auto empty = display::Sprite::create();

    std::vector<unsigned char> frame(20 * 20 * 4);
    CairoRenderer partRenderer{shared_};
    DisplayListWalker partWalker{partRenderer};
    // Each call draws only the top band, rows 0 to 9, into the 20 x 20 buffer with a stride of 80
    // bytes, through a second renderer on the same shared cache.
    const auto renderPart = [&](const display::DisplayObject& shown) {
        partRenderer.drawInto(frame.data(), 20, 20, 20 * 4, {0, 0, 20, 10});
        partWalker.renderFrame(shown, {20, 20, 0xFFFFFFFF, {}});
    };
    renderPart(*root);
    ASSERT_GT(shared_->tintedBytes(), 0u);
    for (int part = 0; part < FRAMES; ++part) renderPart(*empty);
    EXPECT_GT(shared_->tintedBytes(), 0u) << "swept by parts";

    // Whole frames through the fixture's renderer do sweep, so after 200 of them that never show
    // the tinted bitmap, its copy is gone.
    for (int whole = 0; whole < FRAMES; ++whole) render(*empty);
    EXPECT_EQ(shared_->tintedBytes(), 0u) << "kept over whole frames that did not use it";
}

TEST_F(PaintCacheTest, GradientTablesAreMadeOncePerStopsAndTransform) {
    const auto gradientShape = [](double x, std::uint32_t endColor) {
        auto shape = display::Shape::create();
        shape->graphics()->beginGradientFill(display::GradientType::Linear, {0x000000, std::int32_t(endColor)}, {1, 1},
                                             {0, 255}, std::nullopt, display::SpreadMethod::Pad,
                                             display::InterpolationMethod::LinearRgb);
        shape->graphics()->drawRect(0, 0, 4, 4);
        shape->setX(x);
        return shape;
    };
    auto root = display::Sprite::create();
    root->addChild(gradientShape(0, 0xFFFFFF));
    root->addChild(gradientShape(5, 0xFFFFFF));
    // The first two shapes have the same stops and the same transform, so with the third there are
    // two distinct tables; rendering twice checks that the second frame makes none anew.
    root->addChild(gradientShape(10, 0x00FF00));
    render(*root);
    render(*root);
    EXPECT_EQ(shared_->gradientTableCount(), 2u);
}

TEST(LeastRecentlyUsedTest, KeepsWithinItsBudgetAndForgetsWhatGoesUnused) {
    LeastRecentlyUsed<int, std::string> cache(10);
    cache.insert(1, "one", 4);
    cache.insert(2, "two", 4);
    ASSERT_NE(cache.find(1), nullptr);  // 2 is now the least recently used
    // Each entry costs 4 against a budget of 10; a third one would make 12, so the least recently
    // used entry, 2, is evicted and 8 remains.
    cache.insert(3, "three", 4);
    EXPECT_EQ(cache.find(2), nullptr);
    EXPECT_EQ(*cache.find(1), "one");
    EXPECT_EQ(cache.used(), 8u);
    // A cost of 11 alone exceeds the budget, so nothing is stored and the size stays 2.
    EXPECT_EQ(cache.insert(4, "too large", 11), nullptr);
    EXPECT_EQ(cache.size(), 2u);

    cache.sweep(1, [](const std::string&) { return false; });
    // Finding 3 between sweeps marks it used, so the second sweep keeps 3 and drops 1, which went
    // unused over both sweeps.
    cache.find(3);
    cache.sweep(1, [](const std::string&) { return false; });
    EXPECT_NE(cache.find(3), nullptr);
    EXPECT_EQ(cache.find(1), nullptr) << "unused over more than one sweep";
    // 3 was used since the last sweep, yet the predicate returns true for it and it is removed,
    // which leaves the cache empty.
    cache.sweep(1, [](const std::string& value) { return value == "three"; });
    EXPECT_EQ(cache.size(), 0u);
}

}  // namespace
}  // namespace view::render
