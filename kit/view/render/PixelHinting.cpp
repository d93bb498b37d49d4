/*
 * Maps an outline into device pixels and rounds each anchor onto the pixel grid, so that a stroke
 * of whole-pixel width covers whole pixels. Each curve's control point is shifted by the mean of
 * the moves of the anchors on either side of it.
 */
#include "kit/view/render/PixelHinting.h"

#include <algorithm>
#include <cmath>

namespace view::render {

namespace {

// An odd width goes to the centre of the pixel the coordinate lies in (3.7 gives 3.5); an even
// width goes to the nearest pixel edge (3.7 gives 4).
double snapped(double coordinate, bool oddWidth) {
    return oddWidth ? std::floor(coordinate) + 0.5 : std::round(coordinate);
}

}  // namespace

double hintedLineWidth(double deviceWidth) {
    // A thin line still keeps one pixel: 0.3 gives max(1, 0) = 1, and 2.5 rounds away from zero to
    // 3.
    return std::max(1.0, std::round(deviceWidth));
}

display::PathOutline hintedOutline(const display::PathOutline& outline, const geom::Matrix& matrix,
                                   double hintedWidth) {
    // True only for whole odd widths such as 1 or 3; a width of 2 gives a remainder of 0.
    const bool oddWidth = std::fmod(hintedWidth, 2) == 1;
    const auto snap = [&](geom::Point device) {
        return geom::Point{snapped(device.x, oddWidth), snapped(device.y, oddWidth)};
    };
    display::PathOutline result;
    result.segments.reserve(outline.segments.size());
    geom::Point previousMove;  // how far the last anchor moved
    for (const display::PathSegment& segment : outline.segments) {
        const geom::Point device = matrix.transformPoint(segment.point);
        display::PathSegment hinted = segment;
        hinted.point = snap(device);
        const geom::Point move{hinted.point.x - device.x, hinted.point.y - device.y};
        if (segment.kind == display::PathSegment::Kind::Curve) {
            const geom::Point control = matrix.transformPoint(segment.control);
            // The curve runs from the previous anchor to this one, so its control point moves by
            // the mean of both moves: +0.4 and -0.2 give +0.1.
            hinted.control = {control.x + (previousMove.x + move.x) / 2, control.y + (previousMove.y + move.y) / 2};
        }
        // Kept for every segment kind, since any anchor can start the next curve.
        previousMove = move;
        result.segments.push_back(hinted);
    }
    return result;
}

}  // namespace view::render
