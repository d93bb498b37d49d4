/*
 * Makes the cairo patterns for gradient and bitmap fills. A gradient is laid out between
 * -GRADIENT_HALF_SIZE and GRADIENT_HALF_SIZE on the pattern's x axis. Its stops are sorted and
 * colour-transformed, and the pattern is then mapped to shape coordinates through the inverse of
 * the gradient matrix. A bitmap pattern takes its filter and its frame-to-texel mapping from
 * pictureSampling. Both functions return a null handle when there is nothing to draw: no stops, a
 * singular matrix, no pixels or no sampling.
 */
#include "kit/view/render/FillPatterns.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "kit/view/render/PictureSampling.h"
#include "kit/view/render/PixelColorTransform.h"

namespace view::render {

namespace {

using display::GradientStop;

std::vector<GradientStop> sortedStops(const display::Gradient& gradient) {
    std::vector<GradientStop> stops = gradient.stops;
    // A stable sort keeps stops of equal ratio in their given order, and cairo keeps equal offsets
    // in the order they are added, so a hard colour step at one ratio stays as written.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const GradientStop& left, const GradientStop& right) { return left.ratio < right.ratio; });
    return stops;
}

cairo_extend_t toExtend(display::SpreadMethod spreadMethod) {
    switch (spreadMethod) {
        case display::SpreadMethod::Reflect:
            return CAIRO_EXTEND_REFLECT;
        case display::SpreadMethod::Repeat:
            return CAIRO_EXTEND_REPEAT;
        case display::SpreadMethod::Pad:
            // Pad, and any value the switch does not name, ends as CAIRO_EXTEND_PAD.
            break;
    }
    return CAIRO_EXTEND_PAD;
}

// Sets the pattern's mapping so that `matrix` carries pattern space to shape coordinates.
void placePattern(cairo_pattern_t* pattern, const geom::Matrix& matrix) {
    // Cairo's pattern matrix maps user space to pattern space, hence the inverse;
    // createGradientPattern checks isInvertible before this.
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
    // A near-zero determinant counts as singular: a = 1 and d = 1e-13 gives 1e-13, not above
    // 1e-12.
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
    for (const GradientStop& stop : sortedStops(gradient)) {
        const ColorValue color = transformColor(colorFromRgb(stop.color, stop.alpha), transform);
        // Stop ratios of 0 to 255 become offsets of 0 to 1 (128 gives about 0.502); the colour
        // channels are divided by 255, while alpha is passed as it is.
        cairo_pattern_add_color_stop_rgba(pattern.get(), stop.ratio / 255, color.red / 255, color.green / 255,
                                          color.blue / 255, color.alpha);
    }
    cairo_pattern_set_extend(pattern.get(), toExtend(gradient.spreadMethod));
    placePattern(pattern.get(), gradient.matrix);
    return pattern;
}

PatternHandle createBitmapPattern(cairo_surface_t* pixels, const geom::Matrix& pictureToFrame, const geom::Point& pin,
                                  display::BitmapRepeat repeat, display::Smoothing smoothing) {
    if (!pixels) return nullptr;
    const std::optional<PictureSampling> sampling = pictureSampling(pictureToFrame, pin, smoothing);
    if (!sampling) return nullptr;
    PatternHandle pattern{cairo_pattern_create_for_surface(pixels)};
    cairo_pattern_set_extend(pattern.get(),
                             repeat == display::BitmapRepeat::Repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern.get(), sampling->filter);
    // The sampling already maps frame to texels, so no inversion is needed here, unlike
    // placePattern.
    const cairo_matrix_t frameToPattern = toCairoMatrix(sampling->frameToTexels);
    cairo_pattern_set_matrix(pattern.get(), &frameToPattern);
    return pattern;
}

}  // namespace view::render
