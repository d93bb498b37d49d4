#pragma once

#include <cmath>

#include "kit/view/display/DisplayObject.h"
#include "kit/view/display/PixelSnapping.h"
#include "kit/view/geom/ColorTransform.h"
#include "kit/view/geom/Matrix.h"

namespace view::render {

// Filters and blend modes act on the object's pixels as a whole; a layer also gathers its children
// before its alpha applies, so overlapping children do not show through each other.
inline bool needsLayer(const display::DisplayObject& object) {
    const auto mode = object.blendMode().value();
    const bool blends = mode != display::BlendMode::Normal && mode != display::BlendMode::Shader;
    return blends || !object.filters().empty();
}

// Nothing drawn under this colour transform can show.
inline bool hidesEverything(const geom::ColorTransform& colorTransform) {
    return colorTransform.alphaMultiplier <= 0 && colorTransform.alphaOffset <= 0;
}

// Bitmaps drawn on whole pixels stay sharp: always, or (auto) when neither scaled, rotated nor skewed.
inline geom::Matrix snapped(const geom::Matrix& matrix, display::PixelSnapping snapping) {
    const bool natural = matrix.a == 1 && matrix.b == 0 && matrix.c == 0 && matrix.d == 1;
    if (snapping == display::PixelSnapping::Never) return matrix;
    if (snapping == display::PixelSnapping::Auto && !natural) return matrix;
    geom::Matrix result = matrix;
    result.tx = std::round(result.tx);
    result.ty = std::round(result.ty);
    return result;
}

}  // namespace view::render
