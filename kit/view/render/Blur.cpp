#include "kit/view/render/Blur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace view::render {

namespace {

// The authoring tool's limits of a blur filter, in stage pixels and passes.
constexpr double MAXIMUM_AMOUNT = 255;
constexpr int MAXIMUM_QUALITY = 15;
// Beyond this many passes a box blur is a Gaussian for the eye; more passes only cost.
constexpr int GAUSSIAN_PASSES = 3;
// The widest box in frame pixels, whatever the stage scale.
constexpr double MAXIMUM_FRAME_WIDTH = 2048;

// A box of fractional width as whole pixels: `inner` on each side of the centre weigh fully, the next
// one on each side weighs the fraction left over. Weights are 16.16 fixed point, divided by the width.
struct BoxWeights {
    int inner;
    std::uint32_t innerWeight;
    std::uint32_t edgeWeight;
};

BoxWeights weightsOf(double width) {
    const int inner = static_cast<int>((width - 1) / 2);
    const double fraction = (width - (2 * inner + 1)) / 2;
    return {inner, static_cast<std::uint32_t>(std::lround(65536 / width)),
            static_cast<std::uint32_t>(std::lround(65536 * fraction / width))};
}

// One box pass along a line of `length` pixels. `padded` holds the line with inner + 1 transparent
// pixels before and after it; results go to `target`, pixels `step` bytes apart.
template <int Channels>
void boxLine(const std::uint8_t* padded, int length, const BoxWeights& box, std::uint8_t* target, std::ptrdiff_t step) {
    const int span = 2 * box.inner + 1;
    std::uint32_t sums[Channels] = {};
    for (int index = 1; index <= span; ++index) {
        for (int channel = 0; channel < Channels; ++channel) sums[channel] += padded[index * Channels + channel];
    }
    for (int x = 0; x < length; ++x) {
        const std::uint8_t* before = padded + std::ptrdiff_t{x} * Channels;
        const std::uint8_t* first = before + Channels;
        const std::uint8_t* after = before + std::ptrdiff_t{span + 1} * Channels;
        std::uint8_t* out = target + step * x;
        for (int channel = 0; channel < Channels; ++channel) {
            const std::uint32_t edges = std::uint32_t{before[channel]} + after[channel];
            const std::uint32_t value = (sums[channel] * box.innerWeight + edges * box.edgeWeight + 32768) >> 16;
            out[channel] = static_cast<std::uint8_t>(std::min<std::uint32_t>(value, 255));
            sums[channel] = sums[channel] + after[channel] - first[channel];
        }
    }
}

template <int Channels>
void blurRows(const PixelPlane& plane, const BoxWeights& box, std::vector<std::uint8_t>& padded) {
    const std::size_t pad = static_cast<std::size_t>(box.inner + 1) * Channels;
    padded.assign(pad * 2 + static_cast<std::size_t>(plane.width) * Channels, 0);
    for (int y = 0; y < plane.height; ++y) {
        std::uint8_t* row = plane.row(y);
        std::copy_n(row, std::size_t(plane.width) * Channels, padded.begin() + std::ptrdiff_t(pad));
        boxLine<Channels>(padded.data(), plane.width, box, row, Channels);
    }
}

template <int Channels>
void blurColumns(const PixelPlane& plane, const BoxWeights& box, std::vector<std::uint8_t>& padded) {
    const std::size_t pad = static_cast<std::size_t>(box.inner + 1) * Channels;
    padded.assign(pad * 2 + static_cast<std::size_t>(plane.height) * Channels, 0);
    for (int x = 0; x < plane.width; ++x) {
        std::uint8_t* column = plane.data + std::ptrdiff_t{x} * Channels;
        for (int y = 0; y < plane.height; ++y) {
            std::copy_n(column + std::ptrdiff_t{plane.stride} * y, Channels,
                        padded.begin() + std::ptrdiff_t(pad + std::size_t(y) * Channels));
        }
        boxLine<Channels>(padded.data(), plane.height, box, column, plane.stride);
    }
}

template <int Channels>
void blurChannels(const PixelPlane& plane, const BoxBlur& horizontal, const BoxBlur& vertical) {
    std::vector<std::uint8_t> padded;
    if (!horizontal.isNone()) {
        const BoxWeights box = weightsOf(horizontal.width);
        for (int pass = 0; pass < horizontal.passes; ++pass) blurRows<Channels>(plane, box, padded);
    }
    if (!vertical.isNone()) {
        const BoxWeights box = weightsOf(vertical.width);
        for (int pass = 0; pass < vertical.passes; ++pass) blurColumns<Channels>(plane, box, padded);
    }
}

}  // namespace

int BoxBlur::reach() const {
    if (isNone()) return 0;
    return passes * static_cast<int>(std::ceil((width - 1) / 2));
}

BoxBlur boxBlur(double amount, int quality, double scale) {
    if (!(amount > 0) || !(scale > 0) || quality <= 0) return {};
    double width = std::min(std::min(amount, MAXIMUM_AMOUNT) * scale, MAXIMUM_FRAME_WIDTH);
    if (width < 1) return {};
    int passes = std::min(quality, MAXIMUM_QUALITY);
    if (passes > GAUSSIAN_PASSES) {
        // The same variance, passes * (width^2 - 1) / 12, from fewer boxes.
        width = std::sqrt(passes * (width * width - 1) / GAUSSIAN_PASSES + 1);
        passes = GAUSSIAN_PASSES;
    }
    return {width, passes};
}

void blurPixels(const PixelPlane& plane, const BoxBlur& horizontal, const BoxBlur& vertical) {
    if (plane.isEmpty()) return;
    if (plane.channels == 1)
        blurChannels<1>(plane, horizontal, vertical);
    else if (plane.channels == 4)
        blurChannels<4>(plane, horizontal, vertical);
}

}  // namespace view::render
