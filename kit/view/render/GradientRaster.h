#pragma once

#include <cstddef>

#include "kit/core/graphics/Rectangle.h"
#include "kit/view/display/GraphicsStyles.h"
#include "kit/view/geom/ColorTransform.h"
#include "kit/view/geom/Matrix.h"
#include "kit/view/render/CairoHandles.h"
#include "kit/view/render/GradientTable.h"
#include "kit/view/render/ImagePool.h"

namespace view::render {

// A rectangle of whole device pixels.
using PixelArea = core::graphics::Rectangle;

// Whether a gradient must be painted pixel by pixel: cairo blends colour stops in sRGB and applies
// nothing per pixel, so it is exact only for sRGB blending where the colour transform moves no stop
// past the ends of a channel's range (an affine change of a straight blend is then the same straight
// blend of the changed stops).
bool gradientNeedsPixels(const display::Gradient& gradient, const geom::ColorTransform& transform);

// Rows of premultiplied ARGB32 pixels, `stride` bytes apart.
struct PixelRows {
    unsigned char* data;
    std::ptrdiff_t stride;
};

// Writes the gradient's colours over `area` into `pixels`, whose first pixel is the area's top-left
// one. Each pixel is sampled at its centre from the ramp of the gradient's table (made with the colour
// transform the fill is drawn with); `gradientToDevice` maps the unit gradient square to device pixels.
// Writes nothing and gives false when the gradient has no stops, the area is empty or the matrix cannot
// be inverted.
bool rasterizeGradient(const display::Gradient& gradient, const GradientTable& table,
                       const geom::Matrix& gradientToDevice, const PixelArea& area, const PixelRows& pixels);

// The same colours as an image of the area's size over memory of `images` (every pixel is written, so
// none is cleared first); null where the above writes nothing.
SurfaceHandle rasterizeGradient(const display::Gradient& gradient, const GradientTable& table,
                                const geom::Matrix& gradientToDevice, const PixelArea& area, ImagePool& images);

}  // namespace view::render
