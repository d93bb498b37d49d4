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

// One row of a box pass down the columns: the sums hold the box's inner rows; `before` and `after` are
// the rows on its edges, `first` the row that leaves it next. The pointers never overlap, so the loop
// runs on whole vectors.
void boxRow(const std::uint8_t* __restrict before, const std::uint8_t* __restrict first,
            const std::uint8_t* __restrict after, std::uint32_t* __restrict sums, std::uint8_t* __restrict out,
            std::size_t length, const BoxWeights& box) {
    const std::uint32_t innerWeight = box.innerWeight;
    const std::uint32_t edgeWeight = box.edgeWeight;
    for (std::size_t index = 0; index < length; ++index) {
        const std::uint32_t edges = std::uint32_t{before[index]} + after[index];
        const std::uint32_t value = (sums[index] * innerWeight + edges * edgeWeight + 32768) >> 16;
        out[index] = static_cast<std::uint8_t>(value > 255 ? 255 : value);
        sums[index] = sums[index] + after[index] - first[index];
    }
}

// One box pass down every column at once: a running sum per byte of the row, rows read in order, so the
// inner loop runs over contiguous bytes. `source` holds the rows `width` pixels wide and tightly packed;
// rows beyond the top and bottom are transparent.
template <int Channels>
void boxColumns(const std::uint8_t* source, const PixelPlane& target, const BoxWeights& box, BlurWorkspace& work) {
    const std::size_t lineLength = static_cast<std::size_t>(target.width) * Channels;
    const int height = target.height;
    work.zeros.assign(lineLength, 0);
    work.sums.assign(lineLength, 0);
    const auto rowAt = [&](int y) {
        return y < 0 || y >= height ? work.zeros.data() : source + lineLength * static_cast<std::size_t>(y);
    };
    std::uint32_t* sums = work.sums.data();
    for (int y = -box.inner; y <= box.inner; ++y) {
        const std::uint8_t* row = rowAt(y);
        for (std::size_t index = 0; index < lineLength; ++index) sums[index] += row[index];
    }
    for (int y = 0; y < height; ++y) {
        boxRow(rowAt(y - box.inner - 1), rowAt(y - box.inner), rowAt(y + box.inner + 1), sums, target.row(y),
               lineLength, box);
    }
}

template <int Channels>
void columnPasses(const PixelPlane& plane, const BoxBlur& blur, BlurWorkspace& work) {
    const BoxWeights box = weightsOf(blur.width);
    const std::size_t lineLength = static_cast<std::size_t>(plane.width) * Channels;
    if (work.copy.size() < lineLength * static_cast<std::size_t>(plane.height))
        work.copy.resize(lineLength * static_cast<std::size_t>(plane.height));
    for (int pass = 0; pass < blur.passes; ++pass) {
        for (int y = 0; y < plane.height; ++y)
            std::copy_n(plane.row(y), lineLength, work.copy.begin() + std::ptrdiff_t(lineLength * std::size_t(y)));
        boxColumns<Channels>(work.copy.data(), plane, box, work);
    }
}

// One pixel of `Channels` bytes, moved as a whole.
template <int Channels>
struct Pixel {
    std::uint8_t bytes[Channels];
};

// Rows become columns, in tiles that stay in the cache.
template <int Channels>
void transpose(const PixelPlane& source, const PixelPlane& target) {
    using Cell = Pixel<Channels>;
    constexpr int TILE = 32;
    for (int tileY = 0; tileY < source.height; tileY += TILE) {
        for (int tileX = 0; tileX < source.width; tileX += TILE) {
            const int lastY = std::min(tileY + TILE, source.height);
            const int lastX = std::min(tileX + TILE, source.width);
            for (int x = tileX; x < lastX; ++x) {
                Cell* column = reinterpret_cast<Cell*>(target.row(x));
                for (int y = tileY; y < lastY; ++y) column[y] = reinterpret_cast<const Cell*>(source.row(y))[x];
            }
        }
    }
}

// Horizontal passes run down the plane's transposed copy, vertical ones down the plane.
template <int Channels>
void blurChannels(const PixelPlane& plane, const BoxBlur& horizontal, const BoxBlur& vertical, BlurWorkspace& work) {
    if (!horizontal.isNone()) {
        const std::size_t size = static_cast<std::size_t>(plane.width) * plane.height * Channels;
        if (work.turned.size() < size) work.turned.resize(size);
        const PixelPlane turned{work.turned.data(), plane.height, plane.width, plane.height * Channels, Channels};
        transpose<Channels>(plane, turned);
        columnPasses<Channels>(turned, horizontal, work);
        transpose<Channels>(turned, plane);
    }
    if (!vertical.isNone()) columnPasses<Channels>(plane, vertical, work);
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

void blurPixels(const PixelPlane& plane, const BoxBlur& horizontal, const BoxBlur& vertical, BlurWorkspace& work) {
    if (plane.isEmpty()) return;
    if (plane.channels == 1)
        blurChannels<1>(plane, horizontal, vertical, work);
    else if (plane.channels == 4)
        blurChannels<4>(plane, horizontal, vertical, work);
}

void blurPixels(const PixelPlane& plane, const BoxBlur& horizontal, const BoxBlur& vertical) {
    BlurWorkspace work;
    blurPixels(plane, horizontal, vertical, work);
}

}  // namespace view::render
