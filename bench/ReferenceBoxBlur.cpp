/*
 * Blurs an image in place with box passes run along rows and then along columns. Pixels are copied
 * into a scratch block of LANES-byte lines, passes ping-pongs the block between two scratch
 * buffers, and whichever holds the last pass is copied back. A shared zero line stands in for
 * everything outside the image. Each byte lane is blurred on its own, so lanes left unused in a
 * short block hold stale data that is never copied back.
 */
#include "bench/ReferenceBoxBlur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace bench {

namespace {

constexpr int LANES = 64;  // bytes side by side: 16 pixels of 4 channels

struct Box {
    int radius;
    std::uint16_t centre;
    std::uint16_t edge;
};

// For width 4: radius 1, fraction 0.5, centre weight round(65536 / 4) = 16384 and edge weight
// round(65536 * 0.5 / 4) = 8192, so the three middle pixels weigh a quarter each and the two outer
// ones an eighth.
Box boxOf(double width) {
    const int radius = static_cast<int>((width - 1) / 2);
    const double fraction = (width - (2 * radius + 1)) / 2;
    return {radius, static_cast<std::uint16_t>(std::lround(65536 / width)),
            static_cast<std::uint16_t>(std::lround(65536 * fraction / width))};
}

// One pass along `count` lines of LANES bytes from `in` to `out`; lines outside 0..count are zero.
void pass(const std::uint8_t* in, std::uint8_t* out, int count, const Box& box, const std::uint8_t* zero) {
    const auto at = [&](int index) { return index < 0 || index >= count ? zero : in + index * LANES; };
    std::uint16_t sum[LANES] = {};
    for (int index = -box.radius; index <= box.radius; ++index) {
        const std::uint8_t* line = at(index);
        for (int lane = 0; lane < LANES; ++lane) sum[lane] = std::uint16_t(sum[lane] + line[lane]);
    }
    for (int index = 0; index < count; ++index) {
        const std::uint8_t* __restrict leaving = at(index - box.radius);
        const std::uint8_t* __restrict left = at(index - box.radius - 1);
        // left and right are the lines just outside the window, weighed by the edge weight; right
        // then enters the window for the next line while leaving drops out.
        const std::uint8_t* __restrict right = at(index + box.radius + 1);
        std::uint8_t* __restrict result = out + index * LANES;
        for (int lane = 0; lane < LANES; ++lane) {
            const std::uint32_t value = (std::uint32_t(sum[lane]) * box.centre +
                                         std::uint32_t(std::uint16_t(left[lane] + right[lane])) * box.edge + 32768) >>
                                        16;
            result[lane] = static_cast<std::uint8_t>(std::min<std::uint32_t>(value, 255));
            sum[lane] = std::uint16_t(sum[lane] + right[lane] - leaving[lane]);
        }
    }
}

// All passes over a block held in `first`; returns where the result is.
std::uint8_t* passes(std::uint8_t* first, std::uint8_t* second, int count, double width, int times,
                     const std::uint8_t* zero) {
    // Width 1 rounds to 65536, which does not fit 16 bits; it is also the identity box, so the
    // block comes back unchanged, as it does for widths below 1.
    if (width < 1 || std::lround(65536 / width) > 0xFFFF) return first;
    const Box box = boxOf(width);
    for (int time = 0; time < times; ++time) {
        pass(first, second, count, box, zero);
        // After an odd number of passes the result lies in the other buffer, which is why the
        // pointer is returned.
        std::swap(first, second);
    }
    return first;
}

}  // namespace

void referenceBoxBlur(std::uint8_t* pixels, int width, int height, int stride, double horizontalWidth,
                      double verticalWidth, int times) {
    const std::size_t longest = static_cast<std::size_t>(std::max(width, height)) * LANES;
    // Each scratch buffer holds one line per pixel of the longer side, so rows and columns share
    // them.
    std::vector<std::uint8_t> first(longest), second(longest), zero(LANES, 0);
    // Rows: 16 at a time, turned so that each column of the block is a line.
    for (int top = 0; top < height; top += LANES / 4) {
        const int rows = std::min(LANES / 4, height - top);
        for (int row = 0; row < rows; ++row)
            for (int x = 0; x < width; ++x)
                std::memcpy(&first[std::size_t(x) * LANES + row * 4], pixels + std::size_t(top + row) * stride + x * 4, 4);
        const std::uint8_t* result = passes(first.data(), second.data(), width, horizontalWidth, times, zero.data());
        for (int row = 0; row < rows; ++row)
            for (int x = 0; x < width; ++x)
                std::memcpy(pixels + std::size_t(top + row) * stride + x * 4, &result[std::size_t(x) * LANES + row * 4], 4);
    }
    // Columns: strips of 16 pixels, each row of the strip a line.
    for (int left = 0; left < width * 4; left += LANES) {
        // The last strip may be narrower than 16 pixels; only its bytes are copied each way.
        const int bytes = std::min(LANES, width * 4 - left);
        for (int y = 0; y < height; ++y)
            std::memcpy(&first[std::size_t(y) * LANES], pixels + std::size_t(y) * stride + left, std::size_t(bytes));
        const std::uint8_t* result = passes(first.data(), second.data(), height, verticalWidth, times, zero.data());
        for (int y = 0; y < height; ++y)
            std::memcpy(pixels + std::size_t(y) * stride + left, &result[std::size_t(y) * LANES], std::size_t(bytes));
    }
}

}  // namespace bench
