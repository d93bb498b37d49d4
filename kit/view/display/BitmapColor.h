#pragma once

#include <cstdint>

namespace view::display {

// 0xAARRGGBB with its colour multiplied by its alpha, rounded to the nearest level.
std::uint32_t premultiply(std::uint32_t argb);
// The colour of a premultiplied 0xAARRGGBB word divided by its alpha again; 0 for alpha 0.
std::uint32_t unpremultiply(std::uint32_t pixel);

}  // namespace view::display
