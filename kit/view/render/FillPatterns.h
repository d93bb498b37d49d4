#pragma once

#include <cairo.h>

#include "kit/view/display/GraphicsStyles.h"
#include "kit/view/geom/ColorTransform.h"
#include "kit/view/geom/Matrix.h"
#include "kit/view/geom/Point.h"
#include "kit/view/render/CairoHandles.h"

namespace view::render {

// Half the side of the unit gradient square.
inline constexpr double GRADIENT_HALF_SIZE = 819.2;

// A pattern in shape coordinates for the gradient, blended in sRGB between its stops passed through the
// colour transform (exact only where gradientNeedsPixels says no). Null when the gradient has no stops
// or its matrix cannot be inverted.
PatternHandle createGradientPattern(const display::Gradient& gradient, const geom::ColorTransform& transform);

// A pattern in frame pixels over an image surface of bitmap pixels placed on the frame by `pictureToFrame`,
// sampled alike however its draw is cut (see pictureSampling, which `pin` is for); null when the matrix
// cannot be inverted.
PatternHandle createBitmapPattern(cairo_surface_t* pixels, const geom::Matrix& pictureToFrame, const geom::Point& pin,
                                  display::BitmapRepeat repeat, display::Smoothing smoothing);

// The cairo matrix of a geometry matrix.
cairo_matrix_t toCairoMatrix(const geom::Matrix& matrix);
// False for a matrix cairo cannot use (it would put the context into an error state).
bool isInvertible(const geom::Matrix& matrix);

}  // namespace view::render
