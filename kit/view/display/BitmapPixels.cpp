/*
 * Allocates one uninitialised word per pixel and copies a block word for word; the copy starts at
 * version 0.
 */
#include "kit/view/display/BitmapPixels.h"

#include <algorithm>

namespace view::display {

BitmapPixels::BitmapPixels(int width, int height)
    : width_(width), height_(height), words_(std::make_unique_for_overwrite<std::uint32_t[]>(count())) {}

BitmapPixels::BitmapPixels(const BitmapPixels& other) : BitmapPixels(other.width_, other.height_) {
    std::copy_n(other.data(), count(), data());
}

}  // namespace view::display
