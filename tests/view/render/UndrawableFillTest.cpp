// Fills whose source cairo cannot set up are skipped with a warning; the rest of the frame is drawn
// and can be written.
#include <gtest/gtest.h>

#include <string>

#include "kit/view/display/BitmapData.h"
#include "kit/view/display/Graphics.h"
#include "kit/view/display/Shape.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/render/FrameRenderer.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/render/ImageComparison.h"

namespace view::render {
namespace {

using testing::pixelAt;

// A skew of 2^31 pixels: far beyond the fixed-point range cairo's image backend computes in.
const geom::Matrix HUGE_SKEW{0.05, 0, 2147483648.0, 0.05, 20, 20};
constexpr std::uint32_t RED = 0xFFFF0000;

TEST(UndrawableFill, IsSkippedWithOneWarningAndTheFrameIsWritten) {
    struct Case {
        const char* label;
        void (*beginFill)(display::Graphics& graphics);
    };
    const Case cases[] = {
        {"linear reflect gradient",
         [](display::Graphics& graphics) {
             graphics.beginGradientFill(display::GradientType::Linear, {0xFF0000, 0x0000FF}, {1, 1}, {0, 255},
                                        HUGE_SKEW, display::SpreadMethod::Reflect);
         }},
        {"repeated bitmap",
         [](display::Graphics& graphics) {
             graphics.beginBitmapFill(display::BitmapData::create(4, 4, display::Transparency::Opaque, 0xFF00FF00),
                                      HUGE_SKEW);
         }},
    };
    for (const Case& test : cases) {
        auto undrawable = display::Shape::create();
        test.beginFill(*undrawable->graphics());
        undrawable->graphics()->drawRect(0, 0, 40, 40);
        auto square = display::Shape::create();
        square->graphics()->beginFill(0xFF0000);
        square->graphics()->drawRect(10, 10, 20, 20);
        auto root = display::Sprite::create();
        root->addChild(undrawable);
        root->addChild(square);

        FrameRenderer renderer;
        ::testing::internal::CaptureStdout();
        renderer.render(*root, {40, 40, 0xFFFFFFFF, {}});
        square->setX(1);  // a second frame with the same fill warns no more
        renderer.render(*root, {40, 40, 0xFFFFFFFF, {}});
        const std::string output = ::testing::internal::GetCapturedStdout();

        EXPECT_EQ(output,
                  "[view.render.CairoRenderer] WARNING: Skipping a fill that cairo cannot draw: out of memory\n")
            << test.label;
        ASSERT_EQ(cairo_surface_status(renderer.surface()), CAIRO_STATUS_SUCCESS) << test.label;
        EXPECT_EQ(pixelAt(renderer.surface(), 20, 20), RED) << test.label;
        EXPECT_EQ(pixelAt(renderer.surface(), 2, 2), 0xFFFFFFFFu) << test.label;
        test_support::TemporaryDirectory directory;
        EXPECT_TRUE(renderer.writePng(directory.file("frame-0001.png"))) << test.label;
    }
}

// Radial gradients are painted from our own pixels, which know no fixed-point range: under the same
// matrix every pixel lies far beyond the circle and shows the last stop.
TEST(UndrawableFill, RadialGradientUnderAHugeSkewIsDrawn) {
    auto shape = display::Shape::create();
    shape->graphics()->beginGradientFill(display::GradientType::Radial, {0xFF0000, 0x0000FF}, {1, 1}, {0, 255},
                                         HUGE_SKEW, display::SpreadMethod::Pad);
    shape->graphics()->drawRect(0, 0, 40, 40);
    auto root = display::Sprite::create();
    root->addChild(shape);

    FrameRenderer renderer;
    ::testing::internal::CaptureStdout();
    renderer.render(*root, {40, 40, 0xFFFFFFFF, {}});
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(pixelAt(renderer.surface(), 2, 2), 0xFF0000FFu);
    EXPECT_EQ(pixelAt(renderer.surface(), 37, 37), 0xFF0000FFu);
}

}  // namespace
}  // namespace view::render
