#pragma once

#include <cairo.h>

#include <span>

#include "kit/view/filters/BitmapFilter.h"
#include "kit/view/render/FilterGeometry.h"

namespace view::render {

// Applies filters in order to the premultiplied ARGB32 pixels of an offscreen image, in place. The image
// must leave room around its content for the filters' margins: what a filter spreads past its edge is lost.
void applyFilters(cairo_surface_t* imageSurface, std::span<const filters::BitmapFilter> filters,
                  const FilterSpace& space, BlurWorkspace& workspace);

}  // namespace view::render
