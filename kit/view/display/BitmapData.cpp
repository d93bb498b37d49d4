/*
 * Bitmap data reaches its pixels through a shared pointer to const BitmapPixels, so clones and an
 * image's handed-over pixels can share one block. Every write goes through writablePixels, which
 * first copies the block when anyone else holds it, then bumps the pixels' version; each public
 * write also bumps the bitmap's own change count. Only code of BitmapData itself can make the
 * construction key, so instances come from create, fromImage and clone. fromImage turns an image's
 * RGBA bytes into premultiplied words and may hand them back to the image so the decoded pixels
 * exist once.
 */
#include "kit/view/display/BitmapData.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "kit/core/Error.h"
#include "kit/core/graphics/Image.h"
#include "kit/view/display/BitmapColor.h"
#include "kit/view/display/BitmapImagePixels.h"

namespace view::display {

namespace {

// The largest side a renderer surface can take.
constexpr int MAXIMUM_SIDE = 32767;

// Refuses a side over MAXIMUM_SIDE before allocating and turns a failed allocation into the same
// core::Error. Callers therefore see one error type, with the size in its message.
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

// Sizes below 1 are raised to 1 before allocating, so a 0x0 request makes 1x1. The words start as
// raw memory, which create then fills.
BitmapData::BitmapData(ConstructionKey, int width, int height, Transparency transparency)
    : BitmapData(ConstructionKey{}, allocatePixels(std::max(width, 1), std::max(height, 1)), transparency) {}

// Members initialise in declaration order, so width_ and height_ are read from pixels before it is
// moved into pixels_.
BitmapData::BitmapData(ConstructionKey, std::shared_ptr<const BitmapPixels> pixels, Transparency transparency)
    : width_(pixels->width()), height_(pixels->height()), transparency_(transparency), pixels_(std::move(pixels)) {}

std::shared_ptr<BitmapData> BitmapData::create(int width, int height, Transparency transparency,
                                               std::uint32_t fillColor) {
    auto bitmapData = std::make_shared<BitmapData>(ConstructionKey{}, width, height, transparency);
    // The whole rectangle covers every word, so no raw memory is left. On opaque data fillRect
    // forces alpha 255 onto fillColor.
    bitmapData->fillRect(bitmapData->rect(), fillColor);
    return bitmapData;
}

std::shared_ptr<BitmapData> BitmapData::fromImage(const std::shared_ptr<core::graphics::Image>& image,
                                                  Transparency transparency) {
    if (!image || !image->hasPixels() || image->width() <= 0 || image->height() <= 0) return nullptr;
    // The alpha bytes of an opaque image carry no meaning.
    const Transparency kept = transparency == Transparency::Transparent && image->transparent()
                                  ? Transparency::Transparent
                                  : Transparency::Opaque;
    // Pixels the image handed over were converted keeping its alpha; they serve as they stand.
    const auto handedOver = std::dynamic_pointer_cast<const BitmapImagePixels>(image->handedOver());
    // The handed-over pixels serve only if they were converted with the alpha treatment wanted
    // now. A transparent image asked for as opaque falls through and is converted again with alpha
    // forced to 255.
    if (handedOver && (kept == Transparency::Transparent) == image->transparent()) {
        return std::make_shared<BitmapData>(ConstructionKey{}, handedOver->pixels(), kept);
    }
    std::shared_ptr<BitmapData> bitmapData;
    try {
        bitmapData = std::make_shared<BitmapData>(ConstructionKey{}, image->width(), image->height(), kept);
    } catch (const core::Error&) {
        // Pixels that cannot be held are treated as an image that could not be decoded.
        return nullptr;
    }
    const core::graphics::ImageBuffer& buffer = *image->buffer();
    // The buffer's form is recorded before conversion, so restore can later rebuild bytes of the
    // same form.
    const BitmapImagePixels::Form form{buffer.premultiplied, buffer.transparent};
    bitmapData->convert(buffer);
    // Converted keeping the image's alpha, the pixels can stand for the image, which then lets its
    // own buffer go.
    if ((kept == Transparency::Transparent) == form.transparent) {
        // The image now holds a second reference to pixels_, so the next write through this bitmap
        // data copies them first and leaves the image's pixels as converted.
        image->handOver(std::make_shared<const BitmapImagePixels>(bitmapData->pixels_, form));
    }
    return bitmapData;
}

void BitmapData::convert(const core::graphics::ImageBuffer& buffer) {
    const bool keepAlpha = transparent();
    // One call to writablePixels bumps the pixels' version once for the whole conversion;
    // markChanged below counts it once for the bitmap.
    BitmapPixels& pixels = writablePixels();
    for (int y = 0; y < buffer.height; ++y) {
        const std::uint8_t* source = buffer.data.data() + buffer.offset(0, y);
        std::uint32_t* target = pixels.row(y);
        for (int x = 0; x < buffer.width; ++x, source += core::graphics::ImageBuffer::BYTES_PER_PIXEL) {
            // Opaque data ignores the source alpha and copies the colour bytes as they are.
            const std::uint32_t alpha = keepAlpha ? source[3] : 255u;
            const std::uint32_t pixel =
                (alpha << 24) | (std::uint32_t{source[0]} << 16) | (std::uint32_t{source[1]} << 8) | source[2];
            // Premultiplication runs only for a straight buffer whose alpha is kept; a
            // premultiplied buffer is copied word for word.
            target[x] = buffer.premultiplied || !keepAlpha ? pixel : premultiply(pixel);
        }
    }
    markChanged();
}

std::shared_ptr<BitmapData> BitmapData::clone() const {
    // Sharing pixels_ raises its use count, so the first write through either object takes a
    // private copy. changeCount_ is carried over so the copy starts at the same count.
    auto copy = std::make_shared<BitmapData>(ConstructionKey{}, pixels_, transparency_);
    copy->changeCount_ = changeCount_;
    return copy;
}

BitmapPixels& BitmapData::writablePixels() {
    // Nobody else holds these pixels once the count is one, and nobody can start to: a clone is made
    // only through this bitmap data.
    if (pixels_.use_count() != 1) pixels_ = std::make_shared<const BitmapPixels>(*pixels_);
    auto& pixels = const_cast<BitmapPixels&>(*pixels_);
    // Bumping the version tells drawing wrappers made from the old contents to take the pixels
    // again.
    pixels.markChanged();
    return pixels;
}

std::uint32_t BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // Words are stored premultiplied, so a translucent colour can read back changed: 0x02640000 is
    // stored at alpha 2 and reads as 0x02800000.
    return unpremultiply(pixels_->row(y)[x]);
}

void BitmapData::setPixel32(int x, int y, std::uint32_t color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // With alpha forced to 255, premultiply returns the word unchanged.
    if (!transparent()) color |= 0xFF000000u;
    writablePixels().row(y)[x] = premultiply(color);
    markChanged();
}

void BitmapData::fillRect(const geom::Rectangle& rectangle, std::uint32_t color) {
    if (!transparent()) color |= 0xFF000000u;
    // Edges round to the nearest whole pixel and are clamped to the bitmap, so a rectangle from
    // 0.4 to 2.6 fills columns 0 to 2.
    const int left = std::clamp(static_cast<int>(std::lround(rectangle.left())), 0, width_);
    const int right = std::clamp(static_cast<int>(std::lround(rectangle.right())), 0, width_);
    const int top = std::clamp(static_cast<int>(std::lround(rectangle.top())), 0, height_);
    const int bottom = std::clamp(static_cast<int>(std::lround(rectangle.bottom())), 0, height_);
    const std::uint32_t pixel = premultiply(color);
    // An empty rectangle, or one wholly outside, writes and copies nothing, yet markChanged still
    // counts a change.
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
