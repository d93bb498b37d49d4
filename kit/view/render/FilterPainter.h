#pragma once

#include <cairo.h>

#include <cstdint>
#include <span>
#include <vector>

#include "kit/view/filters/BitmapFilter.h"
#include "kit/view/render/Blur.h"
#include "kit/view/render/FilterGeometry.h"
#include "kit/view/render/PixelRectangle.h"

namespace view::render {

// Scratch memory of filters, kept by the renderer so that filtering a layer of a size seen before
// allocates nothing: the blur's, a shadow's coverage and the composed shadow and object.
struct FilterWorkspace {
    BlurWorkspace blur;
    std::vector<std::uint8_t> coverage;
    std::vector<std::uint32_t> composed;
};

// Applies filters in order to the premultiplied ARGB32 pixels of an offscreen image, in place. The image
// must leave room around its content for the filters' margins: what a filter spreads past its edge is lost.
void applyFilters(cairo_surface_t* imageSurface, std::span<const filters::BitmapFilter> filters,
                  const FilterSpace& space, FilterWorkspace& workspace);
// The same on the part of the image that holds all there is to filter (image pixels, cut to the image);
// the rest is neither read nor written.
void applyFilters(cairo_surface_t* imageSurface, std::span<const filters::BitmapFilter> filters,
                  const FilterSpace& space, FilterWorkspace& workspace, const PixelRectangle& part);

}  // namespace view::render
