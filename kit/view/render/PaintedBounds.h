#pragma once

#include "kit/view/display/BitmapData.h"
#include "kit/view/display/Graphics.h"
#include "kit/view/geom/Matrix.h"
#include "kit/view/render/PixelRectangle.h"

namespace view::render {

// Where content can paint, in whole frame pixels. These are bounds for redrawing, so they err on the
// large side: a stroke counts its widest miter or square cap, a hinted line its moves to the pixel
// grid, and every side one more pixel for antialiasing. Empty when nothing is painted.
PixelRectangle paintedPixels(const display::Graphics& graphics, const geom::Matrix& matrix);
// Content filling the box (0, 0)-(width, height) and nothing outside it: bitmaps, text fields.
PixelRectangle paintedPixels(const geom::Rectangle& box, const geom::Matrix& matrix);
// The whole pixels holding an area of frame coordinates, with one more on every side.
PixelRectangle pixelsAround(const geom::Rectangle& area);

}  // namespace view::render
