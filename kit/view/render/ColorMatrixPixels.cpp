/*
 * Rewrites premultiplied ARGB32 pixels in place through a colour matrix of rows of five weights.
 * Non-finite weights are zeroed in a copy first. Each pixel is then unpremultiplied, run through
 * the rows, turned back to a byte by channelOf and premultiplied by the new alpha.
 */
#include "kit/view/render/ColorMatrixPixels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace view::render {

namespace {

// A row's result as a channel; NaN (from infinite weights cancelling) gives 0.
std::uint32_t channelOf(double value) {
    if (!(value > 0)) return 0;
    return static_cast<std::uint32_t>(std::lround(std::min(value, 255.0)));
}

}  // namespace

void applyColorMatrix(const PixelPlane& plane, const filters::ColorMatrixFilter::Matrix& matrix) {
    if (plane.isEmpty() || plane.channels != 4) return;
    // The caller's matrix stays untouched. Zeroing infinities keeps every row sum finite.
    filters::ColorMatrixFilter::Matrix safe = matrix;
    for (double& value : safe) {
        if (!std::isfinite(value)) value = 0;
    }
    const auto row = [&safe](int index, const double(&pixel)[4]) {
        // Row index times five picks that row's weights: row 3, the alpha row, starts at weight
        // 15, and its last weight is the constant offset.
        const double* weights = &safe[static_cast<std::size_t>(index) * 5];
        return weights[0] * pixel[0] + weights[1] * pixel[1] + weights[2] * pixel[2] + weights[3] * pixel[3] +
               weights[4];
    };
    for (int y = 0; y < plane.height; ++y) {
        auto* pixels = reinterpret_cast<std::uint32_t*>(plane.row(y));
        for (int x = 0; x < plane.width; ++x) {
            const std::uint32_t pixel = pixels[x];
            const std::uint32_t alpha = pixel >> 24;
            const auto unpremultiplied = [alpha](std::uint32_t channel) {
                // For example, channel 64 under alpha 128 gives 127.5. The min holds a channel
                // larger than its alpha at 255.
                return alpha == 0 ? 0.0 : std::min(255.0, channel * 255.0 / alpha);
            };
            const double source[4] = {unpremultiplied((pixel >> 16) & 0xFF), unpremultiplied((pixel >> 8) & 0xFF),
                                      unpremultiplied(pixel & 0xFF), double(alpha)};
            // Alpha is found first because the colour rows are premultiplied by it.
            const std::uint32_t newAlpha = channelOf(row(3, source));
            const auto premultiplied = [newAlpha](double channel) {
                // The +127 rounds the division: channel 200 with alpha 128 gives (25600 + 127) /
                // 255 = 100.
                return (channelOf(channel) * newAlpha + 127) / 255;
            };
            pixels[x] = newAlpha << 24 | premultiplied(row(0, source)) << 16 | premultiplied(row(1, source)) << 8 |
                        premultiplied(row(2, source));
        }
    }
}

}  // namespace view::render
