#pragma once

#include <cstdint>
#include <span>

#include "kit/core/graphics/ImageBuffer.h"

namespace core::graphics {

// Decodes a PNG or JPEG file held in memory into an RGBA buffer (not premultiplied). Any other
// format, and damaged data, give null. Safe to call from any thread.
ImageBufferPtr decodeImage(std::span<const std::uint8_t> bytes);

}  // namespace core::graphics
