// Pixels checked against values computed from the drawing formulas, not against earlier renders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "kit/view/display/Bitmap.h"
#include "kit/view/display/BitmapData.h"
#include "kit/view/display/Graphics.h"
#include "kit/view/display/Shape.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/render/FrameRenderer.h"
#include "tests/support/render/ImageComparison.h"

namespace view::render {
namespace {

using testing::pixelAt;

constexpr int TOLERANCE = 2;

struct Rgb {
    double red;
    double green;
    double blue;
};

// The frame's opaque colour at (x, y).
Rgb colorAt(cairo_surface_t* surface, int x, int y) {
    const std::uint32_t pixel = pixelAt(surface, x, y);
    return {double((pixel >> 16) & 0xFF), double((pixel >> 8) & 0xFF), double(pixel & 0xFF)};
}

// `color` at opacity `alpha` over white.
Rgb overWhite(Rgb color, double alpha) {
    const auto over = [alpha](double channel) { return channel * alpha + 255 * (1 - alpha); };
    return {over(color.red), over(color.green), over(color.blue)};
}

double largestDifference(Rgb actual, Rgb expected) {
    return std::max({std::abs(actual.red - expected.red), std::abs(actual.green - expected.green),
                     std::abs(actual.blue - expected.blue)});
}

double clampChannel(double value) {
    return std::clamp(value, 0.0, 255.0);
}

double encodeLinearLight(double value) {
    return 255 * (value <= 0.0031308 ? value * 12.92 : 1.055 * std::pow(value, 1 / 2.4) - 0.055);
}

double decodeToLinearLight(double channel) {
    const double value = channel / 255;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

// A horizontal gradient over a 256-pixel-wide strip: pixel column x samples the gradient at
// t = (x + 0.5) / 256, and `expected` gives the colour over white there.
struct GradientCase {
    std::string name;
    std::vector<std::int32_t> colors;
    std::vector<double> alphas;
    std::vector<std::int32_t> ratios;
    display::InterpolationMethod interpolation;
    geom::ColorTransform colorTransform;
    std::function<Rgb(double t)> expected;
};

void PrintTo(const GradientCase& gradientCase, std::ostream* stream) {
    *stream << gradientCase.name;
}

class GradientAccuracyTest : public ::testing::TestWithParam<GradientCase> {};

TEST_P(GradientAccuracyTest, EveryColumnMatchesTheFormula) {
    const GradientCase& gradientCase = GetParam();
    auto shape = display::Shape::create();
    shape->graphics()->beginGradientFill(display::GradientType::Linear, gradientCase.colors, gradientCase.alphas,
                                         gradientCase.ratios, geom::Matrix::gradientBox(256, 8),
                                         display::SpreadMethod::Pad, gradientCase.interpolation);
    shape->graphics()->drawRect(0, 0, 256, 8);
    shape->setColorTransform(gradientCase.colorTransform);
    auto root = display::Sprite::create();
    root->addChild(shape);
    FrameRenderer renderer;
    renderer.render(*root, {256, 8, 0xFFFFFFFF, {}});

    double worst = 0;
    int worstColumn = 0;
    for (int x = 0; x < 256; ++x) {
        const double difference =
            largestDifference(colorAt(renderer.surface(), x, 4), gradientCase.expected((x + 0.5) / 256));
        if (difference > worst) {
            worst = difference;
            worstColumn = x;
        }
    }
    EXPECT_LE(worst, TOLERANCE) << "at column " << worstColumn;
}

// Linear gradients that blend in sRGB and need no clamping go through cairo's patterns; the pixel path
// must place them the same way. (Radial ones take the pixel path either way: GradientRasterTest holds
// them against cairo's radial pattern directly.)
TEST(GradientPixelPathTest, PlacesGradientsAsThePatternPathDoes) {
    const auto gradients = [](const geom::ColorTransform& colorTransform) {
        auto root = display::Sprite::create();
        const display::SpreadMethod spreads[] = {display::SpreadMethod::Pad, display::SpreadMethod::Reflect,
                                                 display::SpreadMethod::Repeat};
        const double focalRatios[] = {-0.9, 0, 0.9};
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                auto shape = display::Shape::create();
                shape->setX(column * 70);
                shape->setY(row * 70);
                shape->setColorTransform(colorTransform);
                const auto type = row == 1 ? display::GradientType::Linear : display::GradientType::Radial;
                shape->graphics()->beginGradientFill(type, {0xFFFF00, 0xFF0000, 0x0000A0}, {1, 0.5, 1}, {0, 128, 255},
                                                     geom::Matrix::gradientBox(30, 40, 0.5, 15, 10), spreads[column],
                                                     display::InterpolationMethod::Rgb,
                                                     focalRatios[(row + column) % 3]);
                shape->graphics()->drawRect(0, 0, 64, 64);
                root->addChild(shape);
            }
        }
        return root;
    };
    FrameRenderer patternRenderer;
    patternRenderer.render(*gradients({}), {210, 210, 0xFFFFFFFF, {}});
    // Barely above 1, the multiplier changes no colour by a level but pushes the 255 stops past the range.
    FrameRenderer pixelRenderer;
    pixelRenderer.render(*gradients({1.0001, 1.0001, 1.0001, 1, 0, 0, 0, 0}), {210, 210, 0xFFFFFFFF, {}});

    const testing::ComparisonResult result =
        testing::compareImages(pixelRenderer.surface(), patternRenderer.surface(), TOLERANCE, "");
    EXPECT_EQ(result.pixelsOverTolerance, 0) << "largest channel difference " << result.largestDifference;
}

const GradientCase GRADIENT_CASES[] = {
    {"BlackToWhiteDoubledClampsPerPixel",
     {0x000000, 0xFFFFFF},
     {1, 1},
     {0, 255},
     display::InterpolationMethod::Rgb,
     {2, 2, 2, 1, 0, 0, 0, 0},
     [](double t) {
         const double value = clampChannel(2 * 255 * t);
         return Rgb{value, value, value};
     }},
    {"AlphaOffsetReachesFullAlphaMidway",
     {0x0000FF, 0x0000FF},
     {0, 1},
     {0, 255},
     display::InterpolationMethod::Rgb,
     {1, 1, 1, 1, 0, 0, 0, 128},
     [](double t) {
         return overWhite({0, 0, 255}, clampChannel(255 * t + 128) / 255);
     }},
    {"NegativeOffsetClampsAtBlack",
     {0x000000, 0xFFFFFF},
     {1, 1},
     {0, 255},
     display::InterpolationMethod::Rgb,
     {1, 1, 1, 1, -100, -100, -100, 0},
     [](double t) {
         const double value = clampChannel(255 * t - 100);
         return Rgb{value, value, value};
     }},
    {"LinearLightBlackToWhite",
     {0x000000, 0xFFFFFF},
     {1, 1},
     {0, 255},
     display::InterpolationMethod::LinearRgb,
     {},
     [](double t) {
         const double value = encodeLinearLight(t);
         return Rgb{value, value, value};
     }},
    {"LinearLightColoursUnderTint",
     {0x102080, 0xF0C000},
     {1, 1},
     {0, 255},
     display::InterpolationMethod::LinearRgb,
     {1, 0.5, 1, 1, 0, 0, 40, 0},
     [](double t) {
         const auto blend = [t](double from, double to) {
             return encodeLinearLight(decodeToLinearLight(from) +
                                      (decodeToLinearLight(to) - decodeToLinearLight(from)) * t);
         };
         return Rgb{blend(0x10, 0xF0), clampChannel(blend(0x20, 0xC0) * 0.5), clampChannel(blend(0x80, 0x00) + 40)};
     }},
    {"LinearLightShortSegmentsBendAsTheLongOnes",
     {0x000000, 0xFFFFFF, 0x000000},
     {1, 1, 1},
     {100, 112, 255},
     display::InterpolationMethod::LinearRgb,
     {},
     [](double t) {
         const double ratio = t * 255;
         const double value = ratio < 100   ? 0
                              : ratio < 112 ? encodeLinearLight((ratio - 100) / 12)
                                            : encodeLinearLight(1 - (ratio - 112) / 143);
         return Rgb{value, value, value};
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, GradientAccuracyTest, ::testing::ValuesIn(GRADIENT_CASES),
                         [](const auto& parameter) { return parameter.param.name; });

// A black square whose left edge falls a quarter into pixel column 10, drawn under a colour transform
// that makes it red: that column is 75 % covered, so it shows 75 % of the transformed colour.
struct EdgeCase {
    std::string name;
    std::function<std::shared_ptr<display::DisplayObject>(std::shared_ptr<display::BitmapData>)> make;
};

void PrintTo(const EdgeCase& edgeCase, std::ostream* stream) {
    *stream << edgeCase.name;
}

class BitmapEdgeTest : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(BitmapEdgeTest, EdgeCoverageAppliesOnce) {
    auto black = display::BitmapData::create(20, 20, display::Transparency::Transparent, 0xFF000000);
    auto object = GetParam().make(black);
    object->setX(10.25);
    object->setY(10);
    object->setColorTransform({1, 1, 1, 1, 200, 0, 0, 0});
    auto root = display::Sprite::create();
    root->addChild(object);
    FrameRenderer renderer;
    renderer.render(*root, {40, 40, 0xFFFFFFFF, {}});

    const Rgb transformed{200, 0, 0};
    EXPECT_LE(largestDifference(colorAt(renderer.surface(), 15, 20), transformed), TOLERANCE) << "inside";
    EXPECT_LE(largestDifference(colorAt(renderer.surface(), 10, 20), overWhite(transformed, 0.75)), TOLERANCE)
        << "on the left edge";
    EXPECT_LE(largestDifference(colorAt(renderer.surface(), 30, 20), overWhite(transformed, 0.25)), TOLERANCE)
        << "on the right edge";
}

const EdgeCase EDGE_CASES[] = {
    {"Bitmap",
     [](std::shared_ptr<display::BitmapData> bitmapData) -> std::shared_ptr<display::DisplayObject> {
         return display::Bitmap::create(std::move(bitmapData), display::PixelSnapping::Never);
     }},
    {"BitmapFill",
     [](std::shared_ptr<display::BitmapData> bitmapData) -> std::shared_ptr<display::DisplayObject> {
         auto shape = display::Shape::create();
         shape->graphics()->beginBitmapFill(std::move(bitmapData));
         shape->graphics()->drawRect(0, 0, 20, 20);
         return shape;
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, BitmapEdgeTest, ::testing::ValuesIn(EDGE_CASES),
                         [](const auto& parameter) { return parameter.param.name; });

// A hinted horizontal line covers whole pixel rows: its width rounds to whole device pixels, and it
// sits on pixel centres when that width is odd, on pixel edges when it is even.
TEST(PixelHintingTest, HintedLinesCoverWholeRows) {
    const struct {
        double thickness;
        double y;
        double scale;
        int firstRow;
        int lastRow;
    } cases[] = {
        {1, 10.3, 1, 10, 10},    // odd width: onto the centre of the row it falls in
        {2, 10.3, 1, 9, 10},     // even width: onto the nearest edge
        {0, 10.7, 1, 10, 10},    // a hairline is one pixel
        {1, 7, 1.5, 10, 11},     // 1.5 device pixels round to 2, y 10.5 to the edge at 11
        {3, 10.5, 1, 9, 11},     // already on a centre
        {0.4, 20.2, 1, 20, 20},  // thinner than a pixel: one pixel
    };
    for (const auto& line : cases) {
        auto shape = display::Shape::create();
        shape->graphics()->lineStyle(
            {.thickness = line.thickness, .color = 0x000000, .pixelHinting = true, .caps = display::CapsStyle::None});
        shape->graphics()->moveTo(2, line.y);
        shape->graphics()->lineTo(30, line.y);
        auto root = display::Sprite::create();
        root->addChild(shape);
        FrameRenderer renderer;
        renderer.render(*root, {48, 40, 0xFFFFFFFF, {line.scale, 0, 0, line.scale, 0, 0}});
        for (int row = 0; row < 40; ++row) {
            const bool covered = row >= line.firstRow && row <= line.lastRow;
            const double expected = covered ? 0 : 255;
            EXPECT_NEAR(colorAt(renderer.surface(), 20, row).red, expected, TOLERANCE)
                << "thickness " << line.thickness << " at y " << line.y << " scaled " << line.scale << ", row " << row;
        }
    }
}

}  // namespace
}  // namespace view::render
