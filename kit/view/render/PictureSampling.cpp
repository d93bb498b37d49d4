#include "kit/view/render/PictureSampling.h"

#include <cmath>

#include "kit/view/render/FillPatterns.h"

namespace view::render {

// Cairo hands pixman the mapping in 16.16 fixed point, with its scale and turn rounded, and then moves
// the rounded mapping so that it agrees with the exact one at the middle of the draw's extents. A clip
// cuts those extents, so each band or damage rectangle strayed from the exact mapping by another amount,
// and where a pixel centre falls on a texel's edge (a scale of 1.25 puts every fifth one there) the
// texel sampled flipped. A mapping whose entries pixman takes without rounding leaves cairo nothing to
// move it by: its scale and turn are put on a grid of 2^-15 (not 2^-16: cairo checks the mapping at a
// middle that may lie on half a pixel, where a finer grid would round there again), and its offset is
// made exact at the pin and put on the grid of 2^-16, which whole pixels anywhere keep it on.
namespace {

constexpr double SCALE_GRID = 32768;
constexpr double OFFSET_GRID = 65536;

double onGrid(double value, double grid) { return std::round(value * grid) / grid; }

// Below this many texels a pixel, cairo samples a smoothed picture bilinearly rather than through its
// box filter (a picture shown at more than 3/4 of its size).
constexpr double BILINEAR_REACH = 1 / 0.75;

bool reachesBilinearly(double texelsAcross, double texelsDown) {
    return texelsAcross * texelsAcross + texelsDown * texelsDown < BILINEAR_REACH * BILINEAR_REACH;
}

// Cairo's own choice of filter for a smoothed picture, made from the exact mapping: the gridded one lies
// a hair off it, enough to tip a picture shown at 3/4 of its size to the slower box filter.
cairo_filter_t smoothedFilter(const geom::Matrix& exact) {
    return reachesBilinearly(exact.a, exact.c) && reachesBilinearly(exact.b, exact.d) ? CAIRO_FILTER_BILINEAR
                                                                                     : CAIRO_FILTER_GOOD;
}

}  // namespace

std::optional<PictureSampling> pictureSampling(const geom::Matrix& pictureToFrame, const geom::Point& pin,
                                               display::Smoothing smoothing) {
    if (!isInvertible(pictureToFrame)) return std::nullopt;
    const geom::Matrix exact = pictureToFrame.inverted();
    const cairo_filter_t filter = smoothing == display::Smoothing::On ? smoothedFilter(exact) : CAIRO_FILTER_NEAREST;
    geom::Matrix gridded{onGrid(exact.a, SCALE_GRID), onGrid(exact.b, SCALE_GRID),
                         onGrid(exact.c, SCALE_GRID), onGrid(exact.d, SCALE_GRID), 0, 0};
    // A picture shown tens of thousands of times its size has no such mapping; cairo then samples it as
    // it may.
    if (!isInvertible(gridded)) return PictureSampling{exact, filter};
    const geom::Point atPin = exact.transformPoint(pin);
    const geom::Point griddedAtPin = gridded.deltaTransformPoint(pin);
    gridded.tx = onGrid(atPin.x, OFFSET_GRID) - griddedAtPin.x;
    gridded.ty = onGrid(atPin.y, OFFSET_GRID) - griddedAtPin.y;
    return PictureSampling{gridded, filter};
}

}  // namespace view::render
