#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace core::graphics {

// The pixels of an image: 32-bit RGBA, stored as the bytes R, G, B, A, row after row from the top.
struct ImageBuffer {
    static constexpr int BYTES_PER_PIXEL = 4;

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> data;
    // True when the colour bytes are already multiplied by alpha; decoded files are not.
    bool premultiplied = false;
    // False for an image whose alpha bytes carry no meaning (they read 255 after decoding).
    bool transparent = false;

    // A buffer of the given size with every byte 0 (transparent black).
    static std::shared_ptr<ImageBuffer> create(int width, int height);

    std::size_t stride() const { return static_cast<std::size_t>(width) * BYTES_PER_PIXEL; }
    std::size_t offset(int x, int y) const {
        return static_cast<std::size_t>(y) * stride() + static_cast<std::size_t>(x) * BYTES_PER_PIXEL;
    }
};

using ImageBufferPtr = std::shared_ptr<ImageBuffer>;

inline ImageBufferPtr ImageBuffer::create(int width, int height) {
    auto buffer = std::make_shared<ImageBuffer>();
    if (width <= 0 || height <= 0) return buffer;
    buffer->width = width;
    buffer->height = height;
    buffer->data.assign(buffer->stride() * static_cast<std::size_t>(height), 0);
    return buffer;
}

}  // namespace core::graphics
