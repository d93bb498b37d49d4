#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "kit/view/display/Shape.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/render/CairoHandles.h"
#include "kit/view/render/ColorMatrixPixels.h"
#include "kit/view/render/FilterGeometry.h"
#include "kit/view/render/FrameRenderer.h"
#include "tests/support/render/ImageComparison.h"

namespace view::render {
namespace {

using filters::BitmapFilter;
using filters::BlurFilter;
using filters::ColorMatrixFilter;
using filters::DropShadowFilter;
using filters::GlowFilter;
using testing::pixelAt;
using testing::pixelText;

constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t BLACK = 0xFF000000;
constexpr std::uint32_t RED = 0xFFFF0000;
constexpr std::uint32_t BLUE = 0xFF0000FF;

bool near(std::uint32_t left, std::uint32_t right, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(int((left >> shift) & 0xFF) - int((right >> shift) & 0xFF)) > tolerance) return false;
    }
    return true;
}

// A black 10 by 10 square at (10, 10) on white, with filters; the shadows here are unblurred, so every
// pixel they touch is exact.
class FilterPixelTest : public ::testing::Test {
protected:
    std::shared_ptr<display::Shape> square(std::vector<BitmapFilter> filters, double scale = 1) {
        auto shape = display::Shape::create();
        shape->graphics()->beginFill(0x000000);
        shape->graphics()->drawRect(0, 0, 10, 10);
        shape->setX(10);
        shape->setY(10);
        shape->setScaleX(scale);
        shape->setFilters(std::move(filters));
        return shape;
    }

    cairo_surface_t* render(const std::shared_ptr<display::DisplayObject>& object, double stageScale = 1) {
        root_ = display::Sprite::create();
        root_->addChild(object);
        const int size = static_cast<int>(60 * stageScale);
        renderer_.render(*root_, {size, size, WHITE, geom::Matrix{stageScale, 0, 0, stageScale, 0, 0}});
        return renderer_.surface();
    }

    std::shared_ptr<display::Sprite> root_;
    FrameRenderer renderer_;
};

// A red shadow cast 4 pixels to the right; the object covers x 10..19, the shadow 14..23.
TEST_F(FilterPixelTest, ShadowOptionsDecideWhatShowsWhere) {
    const auto shadow = [](bool inner, bool knockout, bool hideObject) {
        return DropShadowFilter{4, 0, 0xFF0000, 1, 0, 0, 1, 1, inner, knockout, hideObject};
    };
    struct Case {
        const char* name;
        DropShadowFilter filter;
        std::uint32_t atObjectLeft;   // x 11: object only (inner: where the shadow falls in)
        std::uint32_t atOverlap;      // x 16: object and shadow
        std::uint32_t atShadowRight;  // x 22: shadow only
    };
    const Case cases[] = {
        {"outer", shadow(false, false, false), BLACK, BLACK, RED},
        {"knockout", shadow(false, true, false), WHITE, WHITE, RED},
        {"hideObject", shadow(false, false, true), WHITE, RED, RED},
        {"knockout and hideObject", shadow(false, true, true), WHITE, WHITE, RED},
        {"inner", shadow(true, false, false), RED, BLACK, WHITE},
        {"inner knockout", shadow(true, true, false), RED, WHITE, WHITE},
        {"inner hideObject", shadow(true, false, true), RED, WHITE, WHITE},
    };
    for (const Case& c : cases) {
        cairo_surface_t* frame = render(square({c.filter}));
        EXPECT_EQ(pixelText(pixelAt(frame, 11, 15)), pixelText(c.atObjectLeft)) << c.name;
        EXPECT_EQ(pixelText(pixelAt(frame, 16, 15)), pixelText(c.atOverlap)) << c.name;
        EXPECT_EQ(pixelText(pixelAt(frame, 22, 15)), pixelText(c.atShadowRight)) << c.name;
    }
}

// Distances and blurs are stage pixels: doubled by a stage scale of 2, not by the object's own scale.
TEST_F(FilterPixelTest, ShadowDistanceFollowsTheStageScaleNotTheObjectScale) {
    const DropShadowFilter shadow{4, 0, 0xFF0000, 1, 0, 0, 1, 1, false, false, false};
    cairo_surface_t* stageScaled = render(square({shadow}), 2);  // object 20..39, shadow 28..47
    EXPECT_EQ(pixelText(pixelAt(stageScaled, 46, 30)), pixelText(RED));
    EXPECT_EQ(pixelText(pixelAt(stageScaled, 49, 30)), pixelText(WHITE));

    cairo_surface_t* objectScaled = render(square({shadow}, 2));  // object 10..29, shadow 14..33
    EXPECT_EQ(pixelText(pixelAt(objectScaled, 32, 15)), pixelText(RED));
    EXPECT_EQ(pixelText(pixelAt(objectScaled, 34, 15)), pixelText(WHITE));
}

// Layers reach past the frame's edge as far as their filters bring pixels in: the shadow of a square
// just left of the frame (x -15..-5) falls into it (x -5..5).
TEST_F(FilterPixelTest, AShadowFallsInFromAnObjectOffTheFrame) {
    auto shape = square({DropShadowFilter{10, 0, 0xFF0000, 1, 0, 0, 1, 1, false, false, false}});
    shape->setX(-15);
    cairo_surface_t* frame = render(shape);
    EXPECT_EQ(pixelText(pixelAt(frame, 0, 15)), pixelText(RED));
    EXPECT_EQ(pixelText(pixelAt(frame, 4, 15)), pixelText(RED));
    EXPECT_EQ(pixelText(pixelAt(frame, 5, 15)), pixelText(WHITE));
}

// A glow 4 pixels wide reaches 2 pixels out: at x 8 the box holds half of pixel 10, so the alpha is
// 255 / 8 = 32, doubled by a strength of 2, red over white.
TEST_F(FilterPixelTest, GlowIsTheBlurredAlphaScaledByItsStrength) {
    cairo_surface_t* frame = render(square({GlowFilter{0xFF0000, 1, 4, 4, 2, 1, false, false}}));
    EXPECT_TRUE(near(pixelAt(frame, 8, 15), 0xFFFFBFBF, 1)) << pixelText(pixelAt(frame, 8, 15));
    EXPECT_EQ(pixelText(pixelAt(frame, 7, 15)), pixelText(WHITE));
    EXPECT_EQ(pixelText(pixelAt(frame, 15, 15)), pixelText(BLACK));
}

// Filters apply in order: a shadow, then a matrix swapping red and blue, gives a blue shadow; the other
// way round the shadow is added after the swap and stays red.
TEST_F(FilterPixelTest, FiltersApplyInTheirOrder) {
    const DropShadowFilter shadow{4, 0, 0xFF0000, 1, 0, 0, 1, 1, false, false, false};
    const ColorMatrixFilter swap({0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0});
    EXPECT_EQ(pixelText(pixelAt(render(square({shadow, swap})), 22, 15)), pixelText(BLUE));
    EXPECT_EQ(pixelText(pixelAt(render(square({swap, shadow})), 22, 15)), pixelText(RED));
}

// The object's colour transform applies to the filtered result as a whole: half alpha fades the shadow
// with the object.
TEST_F(FilterPixelTest, TheColourTransformAppliesAfterTheFilters) {
    auto shape = square({DropShadowFilter{4, 0, 0xFF0000, 1, 0, 0, 1, 1, false, false, false}});
    shape->setAlpha(0.5);
    cairo_surface_t* frame = render(shape);
    EXPECT_TRUE(near(pixelAt(frame, 22, 15), 0xFFFF8080, 1)) << pixelText(pixelAt(frame, 22, 15));
    EXPECT_TRUE(near(pixelAt(frame, 15, 15), 0xFF808080, 1)) << pixelText(pixelAt(frame, 15, 15));
}

// A layer faded by its alpha alone is painted by cairo with that alpha instead of transforming its
// pixels; the two ways agree within a level, in every blend mode cairo has an operator for.
TEST_F(FilterPixelTest, AFadedLayerIsPaintedWithItsAlphaWithinALevelOfItsTransformedPixels) {
    for (const display::BlendMode mode : {display::BlendMode::Normal, display::BlendMode::Multiply}) {
        const auto frameWith = [&](double redOffset) {
            auto shape = square({BlurFilter{6, 6, 2}, DropShadowFilter{3, 45, 0xFF0000, 1, 2, 2, 1, 1, false, false, false}});
            shape->setBlendMode(mode);
            geom::ColorTransform fade;
            fade.alphaMultiplier = 0.37;
            fade.redOffset = redOffset;  // the least change that takes the transform off the alpha alone
            shape->setColorTransform(fade);
            FrameRenderer renderer;
            auto root = display::Sprite::create();
            root->addChild(shape);
            renderer.render(*root, {60, 60, 0xFFF08040, {}});
            return SurfaceHandle(cairo_surface_reference(renderer.surface()));
        };
        const SurfaceHandle painted = frameWith(0);
        const SurfaceHandle transformed = frameWith(1e-12);
        const testing::ComparisonResult result = testing::compareImages(painted.get(), transformed.get(), 1, "");
        EXPECT_EQ(result.pixelsOverTolerance, 0) << mode.toString() << ": up to " << result.largestDifference;
        EXPECT_NE(pixelText(pixelAt(painted.get(), 15, 15)), pixelText(0xFFF08040)) << "the square shows";
    }
}

// An alpha offset, of a colour matrix or of the colour transform, lifts the transparent pixels of the
// object's bounds, and none beyond them: the pixels beside the square stay as they were.
TEST_F(FilterPixelTest, AnAlphaOffsetActsNoFartherThanTheObject) {
    const ColorMatrixFilter lift({1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 128});
    geom::ColorTransform offset;
    offset.alphaOffset = 128;
    auto byMatrix = square({lift});
    auto byTransform = square({ColorMatrixFilter{}});
    byTransform->setColorTransform(offset);
    for (const auto& [name, shape] : {std::pair{"colour matrix", byMatrix}, std::pair{"colour transform", byTransform}}) {
        cairo_surface_t* frame = render(shape);
        EXPECT_EQ(pixelText(pixelAt(frame, 10, 15)), pixelText(BLACK)) << name;
        EXPECT_EQ(pixelText(pixelAt(frame, 19, 15)), pixelText(BLACK)) << name;
        for (const auto& [x, y] : {std::pair{9, 15}, std::pair{20, 15}, std::pair{15, 9}, std::pair{15, 20}})
            EXPECT_EQ(pixelText(pixelAt(frame, x, y)), pixelText(WHITE)) << name << " at " << x << ", " << y;
    }
}

// Values no filter should hold still give a picture, in bounded time and memory: huge values are cut
// to their limits, NaN and negative values count as none.
TEST_F(FilterPixelTest, BadValuesDrawSomethingClear) {
    const double nan = std::nan("");
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        BitmapFilter filter;
        std::uint32_t atCentre;  // x 15
        std::uint32_t outside;   // x 30
    };
    const Case cases[] = {
        {"NaN blur", BlurFilter{nan, nan, 1}, BLACK, WHITE},
        {"negative blur", BlurFilter{-5, -5, 3}, BLACK, WHITE},
        {"NaN shadow", DropShadowFilter{nan, nan, 0xFF0000, nan, nan, nan, nan, 1, false, false, false}, BLACK, WHITE},
        {"shadow cast infinitely far", DropShadowFilter{infinity, 0, 0xFF0000, 1, 0, 0, 1, 1, false, false, false},
         BLACK, WHITE},
        {"infinite glow strength", GlowFilter{0xFF0000, 1, 0, 0, infinity, 1, false, false}, BLACK, WHITE},
        {"NaN matrix", ColorMatrixFilter(std::vector<double>(20, nan)), WHITE, WHITE},
        {"three matrix numbers", ColorMatrixFilter({1, 0, 0}), WHITE, WHITE},
    };
    for (const Case& c : cases) {
        cairo_surface_t* frame = render(square({c.filter}));
        EXPECT_EQ(pixelText(pixelAt(frame, 15, 15)), pixelText(c.atCentre)) << c.name;
        EXPECT_EQ(pixelText(pixelAt(frame, 30, 15)), pixelText(c.outside)) << c.name;
    }

    // A blur of 10,000 pixels at quality 255 spreads the square thin over a bounded area.
    cairo_surface_t* frame = render(square({BlurFilter{10000, 10000, 255}}));
    const std::uint32_t centre = pixelAt(frame, 15, 15);
    EXPECT_TRUE(near(centre, WHITE, 2)) << pixelText(centre);
    EXPECT_EQ(cairo_surface_status(frame), CAIRO_STATUS_SUCCESS);
}

// The colour matrix works on unpremultiplied colour, offsets in 0..255 units, results clamped.
TEST(ColorMatrixPixelsTest, MatrixRowsOnUnpremultipliedChannels) {
    const double third = 1.0 / 3;
    struct Case {
        const char* name;
        std::uint32_t pixel;
        ColorMatrixFilter::Matrix matrix;
        std::uint32_t expected;
    };
    const Case cases[] = {
        // (64, 128, 192) at half alpha: grey 128 + 10 = 138, alpha doubled and clamped.
        {"grey with offset",
         0x80204060,
         {third, third, third, 0, 10, third, third, third, 0, 10, third, third, third, 0, 10, 0, 0, 0, 2, 0},
         0xFF8A8A8A},
        {"offsets lift a transparent pixel",
         0x00000000,
         {1, 0, 0, 0, 10, 0, 1, 0, 0, 20, 0, 0, 1, 0, 30, 0, 0, 0, 1, 255},
         0xFF0A141E},
        {"identity", 0x80204060, ColorMatrixFilter::IDENTITY, 0x80204060},
        {"infinite weights cancel to 0",
         0xFFFFFFFF,
         {1e308, 1e308, -1e308, -1e308, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0},
         0xFF00FFFF},
    };
    for (const Case& c : cases) {
        std::uint32_t pixel = c.pixel;
        applyColorMatrix({reinterpret_cast<std::uint8_t*>(&pixel), 1, 1, 4, 4}, c.matrix);
        EXPECT_EQ(pixelText(pixel), pixelText(c.expected)) << c.name;
    }
}

// Offscreen layers are sized to the whole pixels of their content and filters' reach, cut to what can
// still show; no pixel more, since alpha blends and alpha offsets act on all of the layer.
TEST(LayerRegionTest, ContentGrownByMarginsAndCutToTheReachableArea) {
    const geom::Rectangle frame{0, 0, 800, 600};
    const FilterMargins four{4, 4, 4, 4};
    struct Case {
        const char* name;
        std::optional<geom::Rectangle> content;
        geom::Rectangle expected;
    };
    const Case cases[] = {
        {"inside", geom::Rectangle{10, 10, 20, 20}, {6, 6, 28, 28}},
        {"fractional, to whole pixels", geom::Rectangle{10.5, 10.2, 3, 3}, {6, 6, 12, 12}},
        {"across the edge", geom::Rectangle{-500, 10, 520, 20}, {-4, 6, 28, 28}},
        {"too far out to reach", geom::Rectangle{-500, 10, 20, 20}, {}},
        {"unknown: all that can reach", std::nullopt, {-4, -4, 808, 608}},
        {"not finite", geom::Rectangle{std::nan(""), 0, 10, 10}, {-4, -4, 808, 608}},
    };
    for (const Case& c : cases) EXPECT_EQ(layerRegion(c.content, frame, four), c.expected) << c.name;
}

}  // namespace
}  // namespace view::render
