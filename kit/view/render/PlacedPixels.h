#pragma once

#include <cairo.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "kit/view/render/PixelPlane.h"
#include "kit/view/render/PixelRectangle.h"

namespace view::render {

// An image's pixels and the frame pixel its corner lies on.
struct PlacedPixels {
    PixelPlane plane;
    int left = 0;
    int top = 0;

    // Whether every pixel of `region` (frame pixels) is in the image.
    bool holds(const PixelRectangle& region) const {
        return !plane.isEmpty() && region.x >= left && region.y >= top &&
               region.x + region.width <= left + plane.width && region.y + region.height <= top + plane.height;
    }
    // The first byte of the frame pixel (x, y).
    std::uint8_t* at(int x, int y) const { return plane.row(y - top) + std::ptrdiff_t{x - left} * plane.channels; }
};

// The pixels of an ARGB32 or A8 image surface placed over frame pixels by its device offset (flushed;
// mark it dirty after writing); empty for other surfaces and for offsets off whole pixels.
inline PlacedPixels placedPixels(cairo_surface_t* surface) {
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        return {};
    }
    double x = 0, y = 0;
    cairo_surface_get_device_offset(surface, &x, &y);
    if (x != std::round(x) || y != std::round(y)) return {};
    return {pixelPlane(surface), static_cast<int>(-x), static_cast<int>(-y)};
}

}  // namespace view::render
