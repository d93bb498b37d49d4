#pragma once

#include <string>

#include "kit/view/render/PixelPlane.h"

namespace view::render {

// Writes premultiplied ARGB32 pixels to a PNG file through libpng, tuned for speed over size: a fast
// zlib level and one cheap row filter. Colours are unpremultiplied with rounding as cairo's own writer
// does, so a frame read back gives the pixels it would have given before; a frame without a translucent
// pixel is written as RGB, any other as RGBA. False when the file cannot be written; nothing is left of
// a file whose writing failed part way.
bool writePng(const PixelPlane& pixels, const std::string& path);

}  // namespace view::render
