#pragma once

#include "kit/view/display/GraphicsDrawing.h"
#include "kit/view/geom/Matrix.h"

namespace view::render {

// A hinted line's width in device pixels: whole pixels, at least one.
double hintedLineWidth(double deviceWidth);

// The outline mapped to device pixels with every anchor moved onto the pixel grid, so a line of
// `hintedWidth` covers whole pixels: on pixel centres for an odd width, on pixel edges for an even one.
// A curve's control point moves with its anchors (by the mean of their moves), so the curve keeps its
// shape.
display::PathOutline hintedOutline(const display::PathOutline& outline, const geom::Matrix& matrix, double hintedWidth);

}  // namespace view::render
