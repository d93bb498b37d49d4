#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "kit/core/graphics/ImageBuffer.h"

namespace core::graphics {

// Decodes a PNG or JPEG file held in memory into an RGBA buffer (not premultiplied). Any other
// format, and damaged data, give null. So does an image whose header declares more than the image
// budget (ImageHeader.h): it is refused before anything is allocated, with one warning naming the
// file (`name`, the file's path or asset id) and its size. Safe to call from any thread.
ImageBufferPtr decodeImage(std::span<const std::uint8_t> bytes, std::string_view name);

}  // namespace core::graphics
