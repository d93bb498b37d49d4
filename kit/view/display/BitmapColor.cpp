/*
 * Converts 0xAARRGGBB words between straight and premultiplied colour one channel at a time with
 * integer rounding. Words of alpha 255 pass unchanged, and words of alpha 0 become 0.
 */
#include "kit/view/display/BitmapColor.h"

#include <algorithm>

namespace view::display {

std::uint32_t premultiply(std::uint32_t argb) {
    const std::uint32_t alpha = argb >> 24;
    if (alpha == 255) return argb;
    if (alpha == 0) return 0;
    // Adding 127 before dividing by 255 rounds to the nearest level: channel 200 at alpha 128
    // gives (25600 + 127) / 255 = 100.
    const auto scale = [alpha](std::uint32_t channel) { return (channel * alpha + 127) / 255; };
    return (alpha << 24) | (scale((argb >> 16) & 0xFF) << 16) | (scale((argb >> 8) & 0xFF) << 8) | scale(argb & 0xFF);
}

std::uint32_t unpremultiply(std::uint32_t pixel) {
    const std::uint32_t alpha = pixel >> 24;
    if (alpha == 255) return pixel;
    if (alpha == 0) return 0;
    const auto scale = [alpha](std::uint32_t channel) {
        // Adding half the alpha rounds the quotient, and min holds a channel above its alpha at
        // 255. Low alphas lose precision: channel 1 at alpha 2 gives (255 + 1) / 2 = 128, although
        // it was premultiplied from 100.
        return std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha);
    };
    return (alpha << 24) | (scale((pixel >> 16) & 0xFF) << 16) | (scale((pixel >> 8) & 0xFF) << 8) |
           scale(pixel & 0xFF);
}

}  // namespace view::display
