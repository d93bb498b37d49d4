#pragma once

#include <cairo.h>

#include "kit/view/display/BlendMode.h"

namespace view::render {

// What a layer is composited onto: the frame itself, or an enclosing offscreen group.
enum class Backdrop { Frame, Group };

// Composites a finished layer (an ARGB32 image with the device offset cairo gave its group) onto the
// context's target, within the context's clip, by the blend mode's formula. Alpha and erase act on the
// enclosing group; on the frame itself they draw nothing, so no hole is ever cut into the picture.
void compositeLayer(cairo_t* context, cairo_surface_t* layer, display::BlendMode mode, Backdrop backdrop);

// The blend of one premultiplied ARGB32 source pixel over a backdrop pixel, for the modes cairo has no
// operator for (subtract, invert); other modes give the backdrop unchanged.
std::uint32_t blendPixel(display::BlendMode mode, std::uint32_t source, std::uint32_t backdrop);

}  // namespace view::render
