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

// The largest side a renderer surface can take.
constexpr int MAXIMUM_SIDE = 32767;

std::shared_ptr<const BitmapPixels> allocatePixels(int width, int height) {
    const auto refuse = [&](const std::string& reason) {
        return core::Error("Cannot make bitmap data of " + std::to_string(width) + "x" + std::to_string(height) +
                           " pixels: " + reason);
    };
    if (width > MAXIMUM_SIDE || height > MAXIMUM_SIDE)
        throw refuse("invalid value (typically too big) for the size of the input (surface, pattern, etc.)");
    try {
        return std::make_shared<const BitmapPixels>(width, height);
    } catch (const std::bad_alloc&) {
        throw refuse("out of memory");
    }
}

}  // namespace

BitmapData::BitmapData(ConstructionKey, int width, int height, Transparency transparency)
    : BitmapData(ConstructionKey{}, allocatePixels(std::max(width, 1), std::max(height, 1)), transparency) {}

BitmapData::BitmapData(ConstructionKey, std::shared_ptr<const BitmapPixels> pixels, Transparency transparency)
    : width_(pixels->width()), height_(pixels->height()), transparency_(transparency), pixels_(std::move(pixels)) {}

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
    BitmapPixels& pixels = bitmapData->writablePixels();
    for (int y = 0; y < buffer.height; ++y) {
        const std::uint8_t* source = buffer.data.data() + buffer.offset(0, y);
        std::uint32_t* target = pixels.row(y);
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

std::shared_ptr<BitmapData> BitmapData::clone() const {
    auto copy = std::make_shared<BitmapData>(ConstructionKey{}, pixels_, transparency_);
    copy->changeCount_ = changeCount_;
    return copy;
}

BitmapPixels& BitmapData::writablePixels() {
    // Nobody else holds these pixels once the count is one, and nobody can start to: a clone is made
    // only through this bitmap data.
    if (pixels_.use_count() != 1) pixels_ = std::make_shared<const BitmapPixels>(*pixels_);
    auto& pixels = const_cast<BitmapPixels&>(*pixels_);
    pixels.markChanged();
    return pixels;
}

std::uint32_t BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return unpremultiply(pixels_->row(y)[x]);
}

void BitmapData::setPixel32(int x, int y, std::uint32_t color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (!transparent()) color |= 0xFF000000u;
    writablePixels().row(y)[x] = premultiply(color);
    markChanged();
}

void BitmapData::fillRect(const geom::Rectangle& rectangle, std::uint32_t color) {
    if (!transparent()) color |= 0xFF000000u;
    const int left = std::clamp(static_cast<int>(std::lround(rectangle.left())), 0, width_);
    const int right = std::clamp(static_cast<int>(std::lround(rectangle.right())), 0, width_);
    const int top = std::clamp(static_cast<int>(std::lround(rectangle.top())), 0, height_);
    const int bottom = std::clamp(static_cast<int>(std::lround(rectangle.bottom())), 0, height_);
    const std::uint32_t pixel = premultiply(color);
    if (left < right && top < bottom) {
        BitmapPixels& pixels = writablePixels();
        for (int y = top; y < bottom; ++y) std::fill(pixels.row(y) + left, pixels.row(y) + right, pixel);
    }
    markChanged();
}

void BitmapData::markChanged() {
    ++changeCount_;
}

}  // namespace view::display
