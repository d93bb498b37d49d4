#include "kit/view/display/BitmapImagePixels.h"

#include "kit/view/display/BitmapColor.h"

namespace view::display {

// Rebuilds an RGBA byte buffer of the pixels' size from the shared premultiplied words, in the
// form recorded when the image handed its buffer over.
core::graphics::ImageBufferPtr BitmapImagePixels::restore() const {
    auto buffer = core::graphics::ImageBuffer::create(pixels_->width(), pixels_->height());
    buffer->premultiplied = form_.premultiplied;
    buffer->transparent = form_.transparent;
    // Only a translucent straight buffer is divided by its alpha again. Other forms take the
    // stored words as they stand.
    const bool straighten = form_.transparent && !form_.premultiplied;
    for (int y = 0; y < pixels_->height(); ++y) {
        const std::uint32_t* source = pixels_->row(y);
        std::uint8_t* target = buffer->data.data() + buffer->offset(0, y);
        for (int x = 0; x < pixels_->width(); ++x, target += core::graphics::ImageBuffer::BYTES_PER_PIXEL) {
            const std::uint32_t pixel = straighten ? unpremultiply(source[x]) : source[x];
            // Bytes go out as red, green, blue, alpha, the order in which BitmapData::convert
            // reads them.
            target[0] = static_cast<std::uint8_t>(pixel >> 16);
            target[1] = static_cast<std::uint8_t>(pixel >> 8);
            target[2] = static_cast<std::uint8_t>(pixel);
            target[3] = static_cast<std::uint8_t>(pixel >> 24);
        }
    }
    return buffer;
}

}  // namespace view::display
