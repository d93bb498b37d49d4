#pragma once

#include <cairo.h>

#include <cstdint>

#include "kit/view/render/PixelRectangle.h"

namespace view::render {

// Moves each of `count` premultiplied ARGB32 pixels of `target` towards the pixel of `content` beside
// it, in proportion to the A8 `coverage` beside both: target × (1 − c) + content × c per channel, each
// product rounded as pixman rounds it and the sum saturated, so the bytes are those of cairo's SOURCE
// operator through an A8 mask.
void replaceRowThroughCoverage(std::uint32_t* target, const std::uint32_t* content, const std::uint8_t* coverage,
                               int count);

// The same over `region` of frame pixels, for image surfaces placed over frame pixels by their device
// offsets: `target` and `content` ARGB32, `coverage` A8, each holding the region. False, with nothing
// changed, when one of them is not such an image or does not hold the region.
bool replaceThroughCoverage(cairo_surface_t* target, cairo_surface_t* content, cairo_surface_t* coverage,
                            const PixelRectangle& region);

}  // namespace view::render
