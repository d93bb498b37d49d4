#include "kit/view/render/FillPatterns.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/view/render/PixelColorTransform.h"

namespace view::render {

namespace {

using display::GradientStop;

// Stops added between two neighbours when colours blend in linear light; cairo blends in sRGB only.
constexpr int LINEAR_LIGHT_STEPS = 8;

double toLinearLight(double channel) {
    const double value = channel / 255;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double fromLinearLight(double value) {
    const double encoded = value <= 0.0031308 ? value * 12.92 : 1.055 * std::pow(value, 1 / 2.4) - 0.055;
    return std::clamp(encoded * 255, 0.0, 255.0);
}

struct PatternStop {
    double offset;
    ColorValue color;
};

std::vector<PatternStop> patternStops(const display::Gradient& gradient) {
    std::vector<GradientStop> stops = gradient.stops;
    std::stable_sort(stops.begin(), stops.end(),
                     [](const GradientStop& left, const GradientStop& right) { return left.ratio < right.ratio; });
    std::vector<PatternStop> result;
    for (std::size_t index = 0; index < stops.size(); ++index) {
        const ColorValue color = colorFromRgb(stops[index].color, stops[index].alpha);
        const double offset = stops[index].ratio / 255;
        if (gradient.interpolationMethod == display::InterpolationMethod::LinearRgb && index > 0) {
            const PatternStop previous = result.back();
            for (int step = 1; step < LINEAR_LIGHT_STEPS; ++step) {
                const double share = double(step) / LINEAR_LIGHT_STEPS;
                const auto blend = [share](double from, double to) {
                    return fromLinearLight(toLinearLight(from) + (toLinearLight(to) - toLinearLight(from)) * share);
                };
                result.push_back({previous.offset + (offset - previous.offset) * share,
                                  {blend(previous.color.red, color.red), blend(previous.color.green, color.green),
                                   blend(previous.color.blue, color.blue),
                                   previous.color.alpha + (color.alpha - previous.color.alpha) * share}});
            }
        }
        result.push_back({offset, color});
    }
    return result;
}

cairo_extend_t toExtend(display::SpreadMethod spreadMethod) {
    switch (spreadMethod) {
        case display::SpreadMethod::Reflect:
            return CAIRO_EXTEND_REFLECT;
        case display::SpreadMethod::Repeat:
            return CAIRO_EXTEND_REPEAT;
        case display::SpreadMethod::Pad:
            break;
    }
    return CAIRO_EXTEND_PAD;
}

// Sets the pattern's mapping so that `matrix` carries pattern space to shape coordinates.
void placePattern(cairo_pattern_t* pattern, const geom::Matrix& matrix) {
    const cairo_matrix_t inverse = toCairoMatrix(matrix.inverted());
    cairo_pattern_set_matrix(pattern, &inverse);
}

}  // namespace

cairo_matrix_t toCairoMatrix(const geom::Matrix& matrix) {
    cairo_matrix_t result;
    cairo_matrix_init(&result, matrix.a, matrix.b, matrix.c, matrix.d, matrix.tx, matrix.ty);
    return result;
}

bool isInvertible(const geom::Matrix& matrix) {
    const double determinant = matrix.a * matrix.d - matrix.b * matrix.c;
    return std::isfinite(determinant) && std::abs(determinant) > 1e-12 && std::isfinite(matrix.tx) &&
           std::isfinite(matrix.ty);
}

PatternHandle createGradientPattern(const display::Gradient& gradient, const geom::ColorTransform& transform) {
    if (gradient.stops.empty() || !isInvertible(gradient.matrix)) return nullptr;
    PatternHandle pattern;
    if (gradient.type == display::GradientType::Radial) {
        const double focalRatio = std::clamp(gradient.focalPointRatio, -1.0, 1.0);
        // Keep the focal point just inside the circle: on the rim the cone degenerates.
        const double focalX = focalRatio * GRADIENT_HALF_SIZE * 0.999;
        pattern.reset(cairo_pattern_create_radial(focalX, 0, 0, 0, 0, GRADIENT_HALF_SIZE));
    } else {
        pattern.reset(cairo_pattern_create_linear(-GRADIENT_HALF_SIZE, 0, GRADIENT_HALF_SIZE, 0));
    }
    for (const PatternStop& stop : patternStops(gradient)) {
        const ColorValue color = transformColor(stop.color, transform);
        cairo_pattern_add_color_stop_rgba(pattern.get(), stop.offset, color.red / 255, color.green / 255,
                                          color.blue / 255, color.alpha);
    }
    cairo_pattern_set_extend(pattern.get(), toExtend(gradient.spreadMethod));
    placePattern(pattern.get(), gradient.matrix);
    return pattern;
}

PatternHandle createBitmapPattern(const display::BitmapData& bitmapData, const geom::Matrix& matrix,
                                  display::BitmapRepeat repeat, display::Smoothing smoothing) {
    if (!isInvertible(matrix)) return nullptr;
    PatternHandle pattern{cairo_pattern_create_for_surface(bitmapData.surface())};
    cairo_pattern_set_extend(pattern.get(),
                             repeat == display::BitmapRepeat::Repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern.get(),
                             smoothing == display::Smoothing::On ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    placePattern(pattern.get(), matrix);
    return pattern;
}

}  // namespace view::render
