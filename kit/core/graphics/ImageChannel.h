#pragma once

namespace core::graphics {

// One of the four 8-bit channels of an RGBA pixel; the value is the channel's byte offset.
enum class ImageChannel { RED = 0, GREEN = 1, BLUE = 2, ALPHA = 3 };

}  // namespace core::graphics
