#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace view::render::testing {

struct ComparisonResult {
    bool sizesMatch = false;
    int pixelsOverTolerance = 0;
    int largestDifference = 0;  // per channel, 0..255
    int worstX = 0;             // where the largest difference is (the first such pixel, row by row)
    int worstY = 0;
};

// The premultiplied ARGB32 pixel of an image surface at (x, y), as 0xAARRGGBB.
std::uint32_t pixelAt(cairo_surface_t* surface, int x, int y);
// A pixel as eight hexadecimal digits, "FF8040C0", for messages that show which channel is off.
std::string pixelText(std::uint32_t pixel);

// Compares two images channel by channel (premultiplied ARGB). When a difference image path is given
// and the images differ beyond the tolerance, writes it: grey where they agree, brighter with the
// difference, red where it is beyond the tolerance.
ComparisonResult compareImages(cairo_surface_t* actual, cairo_surface_t* expected, int tolerance,
                               const std::string& differencePath);

}  // namespace view::render::testing
