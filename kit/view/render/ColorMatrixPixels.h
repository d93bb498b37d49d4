#pragma once

#include "kit/view/filters/ColorMatrixFilter.h"
#include "kit/view/render/PixelPlane.h"

namespace view::render {

// Applies a colour matrix to premultiplied ARGB32 pixels in place: each pixel unpremultiplied, its
// (red, green, blue, alpha, 1) multiplied by the matrix's rows (offsets in 0..255 units), clamped, and
// premultiplied again. A value that is not a finite number counts as 0.
void applyColorMatrix(const PixelPlane& plane, const filters::ColorMatrixFilter::Matrix& matrix);

}  // namespace view::render
