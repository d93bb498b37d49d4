#pragma once

#include <cairo.h>

#include "kit/view/display/BlendMode.h"
#include "kit/view/geom/ColorTransform.h"
#include "kit/view/render/ScratchImage.h"

namespace view::render {

// What a layer is composited onto: the frame itself, or an enclosing offscreen group.
enum class Backdrop { Frame, Group };

// How a finished layer shows: its blend mode and the colour transform its pixels take first.
struct LayerLook {
    display::BlendMode mode;
    geom::ColorTransform colorTransform;
};

// Composites a finished layer (an ARGB32 image with the device offset cairo gave its group) onto the
// context's target, within the context's clip, by the blend mode's formula, after its colour transform.
// A transform of the alpha alone (at most 1) is cairo's paint with that alpha; any other changes the
// layer's pixels within the clip only. Alpha and erase act on the enclosing group; on the frame itself
// they draw nothing, so no hole is ever cut into the picture.
void compositeLayer(cairo_t* context, cairo_surface_t* layer, const LayerLook& look, Backdrop backdrop);
// The same for a layer image kept for later frames, which is only read: a colour transform that changes
// pixels transforms them from the image into `scratch`, in one pass within the clip, and that is
// composited instead.
void compositeKeptLayer(cairo_t* context, cairo_surface_t* layer, const LayerLook& look, Backdrop backdrop,
                        ScratchImage& scratch);

// Cairo's operator for a blend mode: the one it composites with when the mode is not ours to draw; OVER
// for modes it has none for (normal, layer, subtract, invert, shader).
cairo_operator_t blendOperator(display::BlendMode mode);

// The blend of one premultiplied ARGB32 source pixel over a backdrop pixel, for the modes cairo has no
// operator for (subtract, invert); other modes give the backdrop unchanged.
std::uint32_t blendPixel(display::BlendMode mode, std::uint32_t source, std::uint32_t backdrop);

}  // namespace view::render
