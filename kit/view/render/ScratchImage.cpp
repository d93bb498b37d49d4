/*
 * Hands out ARGB32 image surfaces that all lie over one growing buffer, with the size and device
 * offset of a given surface.
 */
#include "kit/view/render/ScratchImage.h"

namespace view::render {

SurfaceHandle ScratchImage::imageLike(cairo_surface_t* like) {
    const int width = cairo_image_surface_get_width(like);
    const int height = cairo_image_surface_get_height(like);
    // The stride is taken for ARGB32 whatever the format of `like`, and cairo makes it negative
    // for widths it rejects.
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    if (width <= 0 || height <= 0 || stride <= 0) return {};
    const std::size_t words =
        static_cast<std::size_t>(stride) / sizeof(std::uint32_t) * static_cast<std::size_t>(height);
    // The buffer only ever grows, so earlier surfaces over it stay over the same memory unless it
    // reallocates.
    if (pixels_.size() < words) pixels_.resize(words);
    SurfaceHandle image{cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels_.data()),
                                                            CAIRO_FORMAT_ARGB32, width, height, stride)};
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return {};
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(like, &offsetX, &offsetY);
    // Copying the device offset lets drawing coordinates on the new image line up with those on
    // `like`.
    cairo_surface_set_device_offset(image.get(), offsetX, offsetY);
    return image;
}

}  // namespace view::render
