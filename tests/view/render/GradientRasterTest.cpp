// Our gradient pixels against cairo's own gradient patterns, and the colour ramp they are looked up in
// against the exact blend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/view/render/FillPatterns.h"
#include "kit/view/render/GradientRaster.h"
#include "kit/view/render/GradientTable.h"
#include "tests/support/render/ImageComparison.h"

namespace view::render {
namespace {

constexpr int WIDTH = 160;
constexpr int HEIGHT = 120;
constexpr int TOLERANCE = 2;

display::Gradient makeGradient(display::GradientType type, std::vector<display::GradientStop> stops,
                               const geom::Matrix& matrix, display::SpreadMethod spread, double focalPointRatio) {
    display::Gradient gradient;
    gradient.type = type;
    gradient.stops = std::move(stops);
    gradient.matrix = matrix;
    gradient.spreadMethod = spread;
    gradient.focalPointRatio = focalPointRatio;
    return gradient;
}

struct PatternCase {
    std::string name;
    display::Gradient gradient;
    geom::ColorTransform transform;
};

void PrintTo(const PatternCase& patternCase, std::ostream* stream) {
    *stream << patternCase.name;
}

// The fill as cairo's pattern paints it over the whole image.
SurfaceHandle paintedByCairo(const PatternCase& patternCase) {
    SurfaceHandle image{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WIDTH, HEIGHT)};
    const PatternHandle pattern = createGradientPattern(patternCase.gradient, patternCase.transform);
    ContextHandle context{cairo_create(image.get())};
    cairo_set_source(context.get(), pattern.get());
    cairo_set_operator(context.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(context.get());
    cairo_surface_flush(image.get());
    return image;
}

// Where the pixel centre (x, y) lies along the gradient, straight from the geometry: the distance
// across the square for a linear gradient, for a radial one the t whose circle of radius t * R about
// (1 - t) * focus passes through the point.
double exactPosition(const display::Gradient& gradient, double x, double y) {
    const geom::Point point = gradient.matrix.inverted().transformPoint({x + 0.5, y + 0.5});
    if (gradient.type == display::GradientType::Linear)
        return (point.x + GRADIENT_HALF_SIZE) / (2 * GRADIENT_HALF_SIZE);
    const double focus = std::clamp(gradient.focalPointRatio, -1.0, 1.0) * GRADIENT_HALF_SIZE * 0.999;
    const double dx = point.x - focus;
    const double span = GRADIENT_HALF_SIZE * GRADIENT_HALF_SIZE - focus * focus;
    return (dx * focus + std::sqrt(dx * focus * dx * focus + span * (dx * dx + point.y * point.y))) / span;
}

// Where a repeated or reflected gradient runs through more than a sixteenth of its length from
// one pixel to the next, its rings are finer than the pixels can show and any two ways of sampling
// them disagree; only the pixels around which the gradient changes more slowly are compared.
bool resolved(const display::Gradient& gradient, int x, int y) {
    const double here = exactPosition(gradient, x, y);
    const double right = exactPosition(gradient, x + 1, y);
    const double below = exactPosition(gradient, x, y + 1);
    const double widest = 1.0 / 16;
    const bool padded = gradient.spreadMethod == display::SpreadMethod::Pad;
    return (padded && here > 1) || (std::abs(right - here) < widest && std::abs(below - here) < widest);
}

int largestChannelDifference(std::uint32_t left, std::uint32_t right) {
    int largest = 0;
    for (int shift = 0; shift < 32; shift += 8)
        largest = std::max(largest, std::abs(int((left >> shift) & 0xFF) - int((right >> shift) & 0xFF)));
    return largest;
}

class GradientAgainstCairoTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(GradientAgainstCairoTest, EveryResolvedPixelIsWithinTwoLevels) {
    const PatternCase& patternCase = GetParam();
    ASSERT_FALSE(gradientNeedsPixels(patternCase.gradient, patternCase.transform)) << "cairo could not paint it";
    const GradientTable table(patternCase.gradient, patternCase.transform);
    // Memory nobody wrote shows as poison: every pixel compared must be the rasterizer's.
    ImagePool images({}, ImagePool::UnclearedPixels::Poisoned);
    const SurfaceHandle ours =
        rasterizeGradient(patternCase.gradient, table, patternCase.gradient.matrix, {0, 0, WIDTH, HEIGHT}, images);
    ASSERT_TRUE(ours);
    const SurfaceHandle theirs = paintedByCairo(patternCase);

    int compared = 0;
    int worst = 0;
    int worstX = 0;
    int worstY = 0;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            if (!resolved(patternCase.gradient, x, y)) continue;
            ++compared;
            const int difference = largestChannelDifference(testing::pixelAt(ours.get(), x, y),
                                                            testing::pixelAt(theirs.get(), x, y));
            if (difference > worst) {
                worst = difference;
                worstX = x;
                worstY = y;
            }
        }
    }
    EXPECT_GE(compared, WIDTH * HEIGHT / 4) << "too few pixels where the gradient is resolved";
    EXPECT_LE(worst, TOLERANCE) << "at " << worstX << ", " << worstY << ": ours "
                                << testing::pixelText(testing::pixelAt(ours.get(), worstX, worstY)) << ", cairo's "
                                << testing::pixelText(testing::pixelAt(theirs.get(), worstX, worstY));
}

using display::GradientType;
using display::SpreadMethod;

const std::vector<display::GradientStop> TWO_STOPS{{0xFFFF00, 1, 0}, {0x0000A0, 1, 255}};
const std::vector<display::GradientStop> THREE_STOPS{{0xFFFF00, 1, 0}, {0xFF0000, 1, 128}, {0x0000A0, 1, 255}};
// Unequal colours at the ends, so a repeat and a reflection differ.
const std::vector<display::GradientStop> ASYMMETRIC{
    {0x20C040, 1, 10}, {0xF0F0F0, 1, 90}, {0x800080, 1, 200}, {0x102030, 1, 250}};
const std::vector<display::GradientStop> MANY_STOPS{{0xFF0000, 1, 0},   {0x00FF00, 1, 30},  {0x0000FF, 1, 60},
                                                    {0xFFFFFF, 1, 90},  {0x000000, 1, 120}, {0xFFFF00, 1, 150},
                                                    {0x00FFFF, 1, 180}, {0xFF00FF, 1, 215}, {0x808080, 1, 255}};
const std::vector<display::GradientStop> TRANSLUCENT{{0xFF8000, 0, 0}, {0x2040FF, 0.5, 100}, {0xFFFFFF, 0.9, 255}};

const geom::Matrix CENTRED = geom::Matrix::gradientBox(100, 100, 0, 30, 10);
const geom::Matrix STRETCHED_AND_TURNED = geom::Matrix::gradientBox(150, 50, 0.7, 10, 30);
const geom::Matrix SMALL = geom::Matrix::gradientBox(40, 30, 2.0, 60, 40);
const geom::Matrix SKEWED{0.05, 0.02, 0.04, 0.06, 80, 60};

const PatternCase PATTERN_CASES[] = {
    {"CentredPad", makeGradient(GradientType::Radial, TWO_STOPS, CENTRED, SpreadMethod::Pad, 0), {}},
    {"FocalAheadPad", makeGradient(GradientType::Radial, THREE_STOPS, CENTRED, SpreadMethod::Pad, 0.75), {}},
    {"FocalOnTheRimBehindReflect",
     makeGradient(GradientType::Radial, ASYMMETRIC, SMALL, SpreadMethod::Reflect, -1),
     {}},
    {"FocalOnTheRimAheadRepeat", makeGradient(GradientType::Radial, ASYMMETRIC, SMALL, SpreadMethod::Repeat, 1), {}},
    {"FocalHalfBehindPad", makeGradient(GradientType::Radial, ASYMMETRIC, CENTRED, SpreadMethod::Pad, -0.5), {}},
    {"StretchedAndTurnedReflect",
     makeGradient(GradientType::Radial, THREE_STOPS, STRETCHED_AND_TURNED, SpreadMethod::Reflect, 0.4),
     {}},
    {"SkewedRepeat", makeGradient(GradientType::Radial, ASYMMETRIC, SKEWED, SpreadMethod::Repeat, -0.3), {}},
    {"ManyStopsRepeat", makeGradient(GradientType::Radial, MANY_STOPS, SMALL, SpreadMethod::Repeat, 0.2), {}},
    {"ManyStopsPad", makeGradient(GradientType::Radial, MANY_STOPS, STRETCHED_AND_TURNED, SpreadMethod::Pad, 0), {}},
    {"TranslucentStops", makeGradient(GradientType::Radial, TRANSLUCENT, CENTRED, SpreadMethod::Pad, 0.6), {}},
    {"TintedAndFaded",
     makeGradient(GradientType::Radial, THREE_STOPS, STRETCHED_AND_TURNED, SpreadMethod::Reflect, -0.8),
     {0.5, 0.8, 0.6, 0.7, 40, 20, 60, 0}},
    {"TranslucentStopsFaded",
     makeGradient(GradientType::Radial, TRANSLUCENT, SKEWED, SpreadMethod::Reflect, 0.9),
     {1, 1, 1, 0.5, 0, 0, 0, 0}},
    {"LinearTurnedReflect",
     makeGradient(GradientType::Linear, ASYMMETRIC, STRETCHED_AND_TURNED, SpreadMethod::Reflect, 0),
     {}},
    {"LinearSmallRepeat", makeGradient(GradientType::Linear, ASYMMETRIC, SMALL, SpreadMethod::Repeat, 0), {}},
    {"LinearSkewedPad", makeGradient(GradientType::Linear, MANY_STOPS, SKEWED, SpreadMethod::Pad, 0), {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, GradientAgainstCairoTest, ::testing::ValuesIn(PATTERN_CASES),
                         [](const auto& parameter) { return parameter.param.name; });

// The ramp is looked up without blending, so it must be fine enough wherever the colour changes
// fastest: between stops packed close, and near black in linear light.
TEST(GradientRampTest, NearestCellIsWithinALevelOfTheBlend) {
    const struct {
        const char* label;
        std::vector<display::GradientStop> stops;
        display::InterpolationMethod interpolation;
    } cases[] = {
        {"two stops", TWO_STOPS, display::InterpolationMethod::Rgb},
        {"black to white one ratio apart",
         {{0x000000, 1, 100}, {0xFFFFFF, 1, 101}, {0x000000, 1, 255}},
         display::InterpolationMethod::Rgb},
        {"black to white ten ratios apart in linear light",
         {{0x000000, 1, 100}, {0xFFFFFF, 1, 110}},
         display::InterpolationMethod::LinearRgb},
        {"many stops", MANY_STOPS, display::InterpolationMethod::Rgb},
    };
    for (const auto& test : cases) {
        display::Gradient gradient = makeGradient(GradientType::Radial, test.stops, {}, SpreadMethod::Pad, 0);
        gradient.interpolationMethod = test.interpolation;
        const GradientTable table(gradient, {});
        const auto ramp = table.ramp(SpreadMethod::Pad);
        int worst = 0;
        for (int step = 0; step < 1 << 18; ++step) {
            const double position = (step + 0.5) / (1 << 18);
            const auto cell = static_cast<std::size_t>(position * double(ramp.size()));
            worst = std::max(worst, largestChannelDifference(ramp[cell], table.pixelAt(position)));
        }
        EXPECT_LE(worst, 1) << test.label << " with " << ramp.size() << " cells";
    }
}

// Pixels tens of thousands of gradient lengths out, on a ramp of the most cells, still take the colour
// of the end they lie beyond.
TEST(GradientRasterTest, PixelsFarOutsideATinyGradientTakeTheEndColours) {
    const geom::Matrix tiny = geom::Matrix::gradientBox(0.002, 0.002, 0, 40, 30);
    // One ratio apart: the steepest ramp.
    const std::vector<display::GradientStop> stops{{0xFF0000, 1, 0}, {0x0000FF, 1, 1}};
    ImagePool images({}, ImagePool::UnclearedPixels::Poisoned);
    for (const GradientType type : {GradientType::Radial, GradientType::Linear}) {
        const display::Gradient gradient = makeGradient(type, stops, tiny, SpreadMethod::Pad, 0.5);
        const GradientTable table(gradient, {});
        const SurfaceHandle image = rasterizeGradient(gradient, table, gradient.matrix, {0, 0, 80, 60}, images);
        ASSERT_TRUE(image);
        for (int y = 0; y < 60; y += 3) {
            for (int x = 0; x < 80; x += 3) {
                const bool beforeTheStart = type == GradientType::Linear && x < 40;
                const std::uint32_t expected = beforeTheStart ? 0xFFFF0000 : 0xFF0000FF;
                ASSERT_EQ(testing::pixelText(testing::pixelAt(image.get(), x, y)), testing::pixelText(expected))
                    << (type == GradientType::Radial ? "radial" : "linear") << " at " << x << ", " << y;
            }
        }
    }
}

}  // namespace
}  // namespace view::render
