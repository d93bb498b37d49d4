#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/view/display/Shape.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/render/BlendModes.h"
#include "kit/view/render/CairoHandles.h"
#include "kit/view/render/FrameRenderer.h"
#include "tests/support/render/ImageComparison.h"

namespace view::render {
namespace {

using display::BlendMode;
using testing::pixelAt;
using testing::pixelText;

// Subtract and invert are ours, as separable blends on premultiplied pixels.
TEST(BlendPixelTest, SubtractAndInvertFollowTheirFormulas) {
    struct Case {
        const char* name;
        BlendMode mode;
        std::uint32_t source;
        std::uint32_t backdrop;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"subtract, opaque", BlendMode::Subtract, 0xFF204060, 0xFF806040, 0xFF602000},
        {"subtract floors at 0", BlendMode::Subtract, 0xFFFFFFFF, 0xFF806040, 0xFF000000},
        // Half-transparent red (127.5) from white: 0.5 * (255 - 127.5) + 0.5 * 255 = 191.
        {"subtract, half-transparent source", BlendMode::Subtract, 0x80400000, 0xFFFFFFFF, 0xFFBFFFFF},
        {"subtract onto nothing shows the source", BlendMode::Subtract, 0x80400000, 0x00000000, 0x80400000},
        {"invert, opaque", BlendMode::Invert, 0xFF000000, 0xFF204060, 0xFFDFBF9F},
        {"invert, half coverage", BlendMode::Invert, 0x80000000, 0xFF000000, 0xFF808080},
        {"invert keeps the backdrop's alpha", BlendMode::Invert, 0xFF123456, 0x80402010, 0x80406070},
        {"invert of nothing is nothing", BlendMode::Invert, 0xFFFFFFFF, 0x00000000, 0x00000000},
        {"a source that is not there changes nothing", BlendMode::Subtract, 0x00000000, 0xFF806040, 0xFF806040},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pixelText(blendPixel(c.mode, c.source, c.backdrop)), pixelText(c.expected)) << c.name;
}

std::shared_ptr<display::Shape> square(double x, double size, std::uint32_t color, double alpha = 1) {
    auto shape = display::Shape::create();
    shape->graphics()->beginFill(color, alpha);
    shape->graphics()->drawRect(0, 0, size, size);
    shape->setX(x);
    shape->setY(x);
    return shape;
}

// A red 20-pixel square, and over it a 10-pixel square at (5, 5) in the mode, inside a layer or not.
std::uint32_t pixelOver(BlendMode mode, BlendMode holderMode, int x, double alpha = 1) {
    auto holder = display::Sprite::create();
    holder->setBlendMode(holderMode);
    holder->addChild(square(0, 20, 0xFF0000));
    auto top = square(5, 10, 0x0000FF, alpha);
    top->setBlendMode(mode);
    holder->addChild(top);
    auto root = display::Sprite::create();
    root->addChild(holder);
    FrameRenderer renderer;
    renderer.render(*root, {30, 30, 0xFFFFFFFF, {}});
    return pixelAt(renderer.surface(), x, 7);
}

// Alpha and erase act on the enclosing layer, within the blended object's bounds; on the frame itself
// they draw nothing, so no hole is cut into the picture.
TEST(BlendPixelTest, AlphaAndEraseActOnTheEnclosingLayer) {
    struct Case {
        const char* name;
        BlendMode mode;
        BlendMode holderMode;
        double alpha;
        std::uint32_t inside;   // x 7, under the top square
        std::uint32_t outside;  // x 2, beside it
    };
    const Case cases[] = {
        {"erase in a layer", BlendMode::Erase, BlendMode::Layer, 1, 0xFFFFFFFF, 0xFFFF0000},
        {"half erase in a layer", BlendMode::Erase, BlendMode::Layer, 0.5, 0xFFFF8080, 0xFFFF0000},
        {"alpha in a layer", BlendMode::Alpha, BlendMode::Layer, 1, 0xFFFF0000, 0xFFFF0000},
        {"half alpha in a layer", BlendMode::Alpha, BlendMode::Layer, 0.5, 0xFFFF8080, 0xFFFF0000},
        {"erase on the frame", BlendMode::Erase, BlendMode::Normal, 1, 0xFFFF0000, 0xFFFF0000},
        {"alpha on the frame", BlendMode::Alpha, BlendMode::Normal, 0.5, 0xFFFF0000, 0xFFFF0000},
        {"subtract on the frame", BlendMode::Subtract, BlendMode::Normal, 1, 0xFFFF0000, 0xFFFF0000},
        {"invert on the frame", BlendMode::Invert, BlendMode::Normal, 1, 0xFF00FFFF, 0xFFFF0000},
    };
    for (const Case& c : cases) {
        const std::uint32_t inside = pixelOver(c.mode, c.holderMode, 7, c.alpha);
        const std::uint32_t outside = pixelOver(c.mode, c.holderMode, 2, c.alpha);
        EXPECT_LE(std::abs(int(inside & 0xFF) - int(c.inside & 0xFF)), 1) << c.name << ": " << pixelText(inside);
        EXPECT_EQ(inside & 0xFFFF0000u, c.inside & 0xFFFF0000u) << c.name << ": " << pixelText(inside);
        EXPECT_EQ(pixelText(outside), pixelText(c.outside)) << c.name;
    }
}

// Alpha keeps the enclosing layer where the object is opaque and clears it nowhere else: the pixels
// right beside the object keep the layer's red.
TEST(BlendPixelTest, AlphaActsNoFartherThanTheObject) {
    for (const int x : {4, 15}) EXPECT_EQ(pixelText(pixelOver(BlendMode::Alpha, BlendMode::Layer, x)), "FFFF0000") << x;
    EXPECT_EQ(pixelText(pixelOver(BlendMode::Alpha, BlendMode::Layer, 14)), "FFFF0000");
}

// A half-transparent layer gathers its children first: where its red and blue squares overlap only the
// blue one shows, at half alpha. Without the layer each child blends on its own and red shows through.
TEST(BlendPixelTest, ALayerAppliesItsAlphaToItsChildrenAsAWhole) {
    const auto overlapPixel = [](BlendMode holderMode) {
        auto holder = display::Sprite::create();
        holder->setBlendMode(holderMode);
        holder->setAlpha(0.5);
        holder->addChild(square(0, 20, 0xFF0000));
        holder->addChild(square(5, 10, 0x0000FF));
        auto root = display::Sprite::create();
        root->addChild(holder);
        FrameRenderer renderer;
        renderer.render(*root, {30, 30, 0xFFFFFFFF, {}});
        return pixelAt(renderer.surface(), 7, 7);
    };
    const auto channels = [](std::uint32_t pixel) {
        return std::vector<double>{double((pixel >> 16) & 0xFF), double((pixel >> 8) & 0xFF), double(pixel & 0xFF)};
    };
    const std::vector<double> layered = channels(overlapPixel(BlendMode::Layer));
    const std::vector<double> blueOverWhite = {127.5, 127.5, 255};
    for (std::size_t index = 0; index < 3; ++index) EXPECT_NEAR(layered[index], blueOverWhite[index], 1) << index;
    // Blended one by one, the red square darkens the green channel below the blue one.
    EXPECT_LT(channels(overlapPixel(BlendMode::Normal))[1], 70);
}

// Subtract, invert and the separable modes are our own pixel loops, so they must keep to the clip as
// cairo's operators do: a damaged frame redraws only around what moved, and a banded frame composites
// each band on its own. Drawn either way, the frame equals the same frame drawn whole and afresh.
TEST(BlendPixelTest, OurBlendLoopsKeepToTheDamageAndTheBands) {
    for (const BlendMode mode : {BlendMode::Subtract, BlendMode::Invert, BlendMode::Multiply, BlendMode::Screen,
                                 BlendMode::Overlay, BlendMode::Darken, BlendMode::Lighten, BlendMode::Difference,
                                 BlendMode::Hardlight}) {
        // Tall enough for the blended object to cross several bands.
        auto root = display::Sprite::create();
        auto below = square(0, 100, 0x406080);
        below->setScaleY(4);
        root->addChild(below);
        auto blended = square(20, 60, 0x204060);
        blended->setScaleY(5);
        blended->setBlendMode(mode);
        root->addChild(blended);
        auto mover = square(70, 6, 0x00C000);
        root->addChild(mover);
        const FrameSetup setup{120, 400, 0xFFFFFFFF, {}};

        FrameRenderer damaged(FrameThreading{1, 0});
        damaged.render(*root, setup);
        mover->setX(74);
        damaged.render(*root, setup);
        ASSERT_LT(damaged.damage().area(), 60 * 300) << "only around the moved square is drawn again";

        FrameRenderer banded(FrameThreading{4, 0});
        banded.render(*root, setup);
        FrameRenderer fresh(FrameThreading{1, 0});
        fresh.render(*root, setup);
        for (const auto& [name, frame] : {std::pair{"damaged", damaged.surface()}, std::pair{"banded", banded.surface()}}) {
            const testing::ComparisonResult result = testing::compareImages(frame, fresh.surface(), 0, "");
            EXPECT_EQ(result.pixelsOverTolerance, 0)
                << mode.toString() << ", " << name << ": differs by up to " << result.largestDifference;
        }
    }
}

// An ARGB32 image of premultiplied pixels that vary in every channel, placed at (x, y) in frame pixels.
SurfaceHandle variedImage(int width, int height, int x, int y) {
    SurfaceHandle image{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)};
    auto* data = cairo_image_surface_get_data(image.get());
    const int stride = cairo_image_surface_get_stride(image.get());
    for (int row = 0; row < height; ++row) {
        auto* pixels = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t{stride} * row);
        for (int column = 0; column < width; ++column) {
            const std::uint32_t alpha = 40 + 20 * ((row + column) % 11);
            const std::uint32_t red = alpha * column / width, green = alpha * row / height, blue = alpha / 2;
            pixels[column] = alpha << 24 | red << 16 | green << 8 | blue;
        }
    }
    cairo_surface_mark_dirty(image.get());
    cairo_surface_set_device_offset(image.get(), -x, -y);
    return image;
}

std::vector<std::uint32_t> pixelsOf(cairo_surface_t* image) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < cairo_image_surface_get_height(image); ++y) {
        for (int x = 0; x < cairo_image_surface_get_width(image); ++x) pixels.push_back(pixelAt(image, x, y));
    }
    return pixels;
}

// A kept layer image is composited as the image itself would be, through a clip that cuts it, and is
// left as it was, whatever the colour transform and blend mode (cairo's operators or our own loops).
TEST(BlendPixelTest, AKeptLayerIsCompositedAsItselfWouldBeAndLeftAsItWas) {
    const geom::ColorTransform identity;
    const geom::ColorTransform halfAlpha{1, 1, 1, 0.5, 0, 0, 0, 0};
    const geom::ColorTransform tint{0.5, 1, 0.8, 0.9, 40, 0, -20, 0};
    const geom::ColorTransform alphaOffset{1, 1, 1, 1, 0, 0, 0, 60};
    const struct {
        const char* what;
        BlendMode mode;
        geom::ColorTransform colorTransform;
        Backdrop backdrop;
    } cases[] = {
        {"normal as it is", BlendMode::Normal, identity, Backdrop::Frame},
        {"normal at half alpha", BlendMode::Normal, halfAlpha, Backdrop::Frame},
        {"normal tinted", BlendMode::Normal, tint, Backdrop::Frame},
        {"normal with an alpha offset", BlendMode::Normal, alphaOffset, Backdrop::Group},
        {"multiply tinted", BlendMode::Multiply, tint, Backdrop::Group},
        {"subtract at half alpha", BlendMode::Subtract, halfAlpha, Backdrop::Frame},
        {"invert as it is", BlendMode::Invert, identity, Backdrop::Group},
        {"erase tinted in a group", BlendMode::Erase, tint, Backdrop::Group},
    };
    ScratchImage scratch;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const SurfaceHandle kept = variedImage(12, 9, 3, 2);
        const std::vector<std::uint32_t> keptBefore = pixelsOf(kept.get());
        const SurfaceHandle drawn = variedImage(12, 9, 3, 2);
        std::vector<std::uint32_t> composited[2];
        for (const int use : {0, 1}) {
            const SurfaceHandle target = variedImage(20, 14, 0, 0);
            cairo_surface_set_device_offset(target.get(), 0, 0);
            const ContextHandle context{cairo_create(target.get())};
            cairo_rectangle(context.get(), 6, 0, 7, 8);
            cairo_clip(context.get());
            const LayerLook look{testCase.mode, testCase.colorTransform};
            if (use == 0)
                compositeLayer(context.get(), drawn.get(), look, testCase.backdrop);
            else
                compositeKeptLayer(context.get(), kept.get(), look, testCase.backdrop, scratch);
            cairo_surface_flush(target.get());
            composited[use] = pixelsOf(target.get());
        }
        EXPECT_EQ(composited[0], composited[1]);
        EXPECT_EQ(pixelsOf(kept.get()), keptBefore);
    }
}

}  // namespace
}  // namespace view::render
