#pragma once

#include <cstdint>

namespace bench {

// The yardstick of the renderer's blur: a plain single-threaded running-sum box blur written for
// premultiplied ARGB32 pixels only, with the same boxes and rounding (a fractional width weighs the
// two outer pixels by the fraction; weights 16.16 fixed point; every pass rounds to whole levels;
// pixels outside the image transparent), so its bytes must equal the renderer's. Sums are 16 bits,
// so boxes are at most 257 pixels wide. Rows are turned into columns in blocks of 16, every pass of a
// direction runs in that block, and the image is read and written once per direction.
void referenceBoxBlur(std::uint8_t* pixels, int width, int height, int stride, double horizontalWidth,
                      double verticalWidth, int passes);

}  // namespace bench
