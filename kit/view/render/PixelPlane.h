#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>

namespace view::render {

// A view on image pixels: `channels` interleaved bytes per pixel (4 for premultiplied ARGB32, 1 for A8),
// rows `stride` bytes apart.
struct PixelPlane {
    std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    int channels = 4;

    std::uint8_t* row(int y) const { return data + std::ptrdiff_t{stride} * y; }
    bool isEmpty() const { return !data || width <= 0 || height <= 0; }
};

// The pixels of an ARGB32 or A8 image surface (flushed; mark it dirty after writing); empty for others.
inline PixelPlane pixelPlane(cairo_surface_t* imageSurface) {
    cairo_surface_flush(imageSurface);
    const cairo_format_t format = cairo_image_surface_get_format(imageSurface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_A8) return {};
    return {cairo_image_surface_get_data(imageSurface), cairo_image_surface_get_width(imageSurface),
            cairo_image_surface_get_height(imageSurface), cairo_image_surface_get_stride(imageSurface),
            format == CAIRO_FORMAT_A8 ? 1 : 4};
}

}  // namespace view::render
