#pragma once

#include "kit/core/graphics/Rectangle.h"
#include "kit/view/display/GraphicsStyles.h"
#include "kit/view/geom/ColorTransform.h"
#include "kit/view/geom/Matrix.h"
#include "kit/view/render/CairoHandles.h"
#include "kit/view/render/GradientTable.h"

namespace view::render {

// A rectangle of whole device pixels.
using PixelArea = core::graphics::Rectangle;

// Whether a gradient must be painted pixel by pixel: cairo blends colour stops in sRGB and applies
// nothing per pixel, so it is exact only for sRGB blending where the colour transform moves no stop
// past the ends of a channel's range (an affine change of a straight blend is then the same straight
// blend of the changed stops).
bool gradientNeedsPixels(const display::Gradient& gradient, const geom::ColorTransform& transform);

// The gradient's colours over `area`, each pixel sampled at its centre from the gradient's table (made
// with the colour transform the fill is drawn with), as a premultiplied ARGB32 image whose pixel (0, 0)
// is the area's top-left pixel. `gradientToDevice` maps the unit gradient square to device pixels. Null
// when the gradient has no stops or the area is empty.
SurfaceHandle rasterizeGradient(const display::Gradient& gradient, const GradientTable& table,
                                const geom::Matrix& gradientToDevice, const PixelArea& area);

}  // namespace view::render
