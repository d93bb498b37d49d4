#include "kit/view/display/BitmapData.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "kit/core/Error.h"

#include "kit/core/graphics/Image.h"

namespace view::display {

namespace {

std::uint32_t premultiply(std::uint32_t argb) {
    const std::uint32_t alpha = argb >> 24;
    if (alpha == 255) return argb;
    if (alpha == 0) return 0;
    const auto scale = [alpha](std::uint32_t channel) { return (channel * alpha + 127) / 255; };
    return (alpha << 24) | (scale((argb >> 16) & 0xFF) << 16) | (scale((argb >> 8) & 0xFF) << 8) | scale(argb & 0xFF);
}

std::uint32_t unpremultiply(std::uint32_t pixel) {
    const std::uint32_t alpha = pixel >> 24;
    if (alpha == 255) return pixel;
    if (alpha == 0) return 0;
    const auto scale = [alpha](std::uint32_t channel) {
        return std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha);
    };
    return (alpha << 24) | (scale((pixel >> 16) & 0xFF) << 16) | (scale((pixel >> 8) & 0xFF) << 8) |
           scale(pixel & 0xFF);
}

}  // namespace

BitmapData::BitmapData(ConstructionKey, int width, int height, Transparency transparency)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      transparency_(transparency),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_)) {
    // A surface cairo cannot make (too large, out of memory) is an error object without pixels, and
    // the pixel access below would write through its null data.
    const cairo_status_t status = cairo_surface_status(surface_.get());
    if (status != CAIRO_STATUS_SUCCESS) {
        throw core::Error("Cannot make bitmap data of " + std::to_string(width_) + "x" + std::to_string(height_) +
                          " pixels: " + cairo_status_to_string(status));
    }
}

std::shared_ptr<BitmapData> BitmapData::create(int width, int height, Transparency transparency,
                                               std::uint32_t fillColor) {
    auto bitmapData = std::make_shared<BitmapData>(ConstructionKey{}, width, height, transparency);
    bitmapData->fillRect(bitmapData->rect(), fillColor);
    return bitmapData;
}

std::shared_ptr<BitmapData> BitmapData::fromImage(const std::shared_ptr<core::graphics::Image>& image,
                                                  Transparency transparency) {
    if (!image || !image->buffer() || image->width() <= 0 || image->height() <= 0) return nullptr;
    const core::graphics::ImageBuffer& buffer = *image->buffer();
    // The alpha bytes of an opaque image carry no meaning.
    const bool keepAlpha = transparency == Transparency::Transparent && buffer.transparent;
    std::shared_ptr<BitmapData> bitmapData;
    try {
        bitmapData = std::make_shared<BitmapData>(ConstructionKey{}, buffer.width, buffer.height,
                                                  keepAlpha ? Transparency::Transparent : Transparency::Opaque);
    } catch (const core::Error&) {
        // Pixels that cannot be held are treated as an image that could not be decoded.
        return nullptr;
    }
    cairo_surface_flush(bitmapData->surface());
    for (int y = 0; y < buffer.height; ++y) {
        const std::uint8_t* source = buffer.data.data() + buffer.offset(0, y);
        std::uint32_t* target = bitmapData->row(y);
        for (int x = 0; x < buffer.width; ++x, source += core::graphics::ImageBuffer::BYTES_PER_PIXEL) {
            const std::uint32_t alpha = keepAlpha ? source[3] : 255u;
            const std::uint32_t pixel =
                (alpha << 24) | (std::uint32_t{source[0]} << 16) | (std::uint32_t{source[1]} << 8) | source[2];
            target[x] = buffer.premultiplied || !keepAlpha ? pixel : premultiply(pixel);
        }
    }
    bitmapData->markChanged();
    return bitmapData;
}

std::uint32_t* BitmapData::row(int y) const {
    unsigned char* data = cairo_image_surface_get_data(surface_.get());
    const int stride = cairo_image_surface_get_stride(surface_.get());
    return reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t{stride} * y);
}

std::uint32_t BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    cairo_surface_flush(surface_.get());
    return unpremultiply(row(y)[x]);
}

void BitmapData::setPixel32(int x, int y, std::uint32_t color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (!transparent()) color |= 0xFF000000u;
    cairo_surface_flush(surface_.get());
    row(y)[x] = premultiply(color);
    markChanged();
}

void BitmapData::fillRect(const geom::Rectangle& rectangle, std::uint32_t color) {
    if (!transparent()) color |= 0xFF000000u;
    const int left = std::clamp(static_cast<int>(std::lround(rectangle.left())), 0, width_);
    const int right = std::clamp(static_cast<int>(std::lround(rectangle.right())), 0, width_);
    const int top = std::clamp(static_cast<int>(std::lround(rectangle.top())), 0, height_);
    const int bottom = std::clamp(static_cast<int>(std::lround(rectangle.bottom())), 0, height_);
    const std::uint32_t pixel = premultiply(color);
    cairo_surface_flush(surface_.get());
    for (int y = top; y < bottom; ++y) std::fill(row(y) + left, row(y) + right, pixel);
    markChanged();
}

void BitmapData::markChanged() {
    cairo_surface_mark_dirty(surface_.get());
    ++changeCount_;
}

}  // namespace view::display
