#include "kit/view/render/Blur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// The variance of the box a width stands for, as it is applied: 2 inner + 1 pixels of weight 1 / width
// and the two next ones of the fraction left over (an odd whole width gives (width^2 - 1) / 12).
double boxVariance(double width) {
    const BoxWeights box = weightsOf(width);
    const double inner = box.inner;
    const double fraction = (width - (2 * inner + 1)) / 2;
    const double innerSquares = inner * (inner + 1) * (2 * inner + 1) / 3;  // the sum of k^2 over -inner..inner
    return (innerSquares + 2 * fraction * (inner + 1) * (inner + 1)) / width;
}

// The width whose box has the given variance. Between two odd widths 2n + 1 and 2n + 3 the variance
// grows with the fraction f of the edge pixels as (2 S + 2 f (n + 1)^2) / (2 n + 1 + 2 f), S the sum of
// k^2 over 1..n, so f follows from the variance directly.
double widthOfVariance(double variance) {
    double inner = std::floor((std::sqrt(12 * variance + 1) - 1) / 2);
    // The odd width 2n + 1 has variance n (n + 1) / 3; rounding may put n one off.
    while (inner > 0 && inner * (inner + 1) / 3 > variance) inner -= 1;
    while ((inner + 1) * (inner + 2) / 3 <= variance) inner += 1;
    const double innerSquares = inner * (inner + 1) * (2 * inner + 1) / 3;
    const double fraction =
        (variance * (2 * inner + 1) - innerSquares) / (2 * (inner + 1) * (inner + 1) - 2 * variance);
    return 2 * inner + 1 + 2 * std::clamp(fraction, 0.0, 1.0);
}

// Every pass runs over lines of LINE_BYTES bytes, side by side in a buffer of their own: for horizontal
// passes a block of rows turned so that each line holds one column of the block, for vertical ones a
// strip of columns as it is. All passes of a direction run in that buffer, which stays in the cache, so
// the image is read and written once per direction; each inner loop runs over the line's contiguous
// bytes, which the compiler turns into whole vectors.
constexpr int LINE_BYTES = 64;

// Two buffers of lines that passes run between, each with `padding` transparent lines before and after
// the `count` lines of pixels, so that no pass looks at where a line is.
class LineBuffers {
public:
    LineBuffers(BlurWorkspace& work, int count, int padding) : count_(count) {
        const std::size_t size = static_cast<std::size_t>(count + 2 * padding) * LINE_BYTES;
        for (std::vector<std::uint8_t>* memory : {&work.lines, &work.otherLines}) {
            // Only the padding has to be transparent; the lines themselves are always written first.
            if (memory->size() < size) memory->resize(size);
            std::fill_n(memory->begin(), std::size_t(padding) * LINE_BYTES, std::uint8_t{0});
            std::fill_n(memory->begin() + std::ptrdiff_t(std::size_t(padding + count) * LINE_BYTES),
                        std::size_t(padding) * LINE_BYTES, std::uint8_t{0});
        }
        current_ = work.lines.data() + std::size_t(padding) * LINE_BYTES;
        other_ = work.otherLines.data() + std::size_t(padding) * LINE_BYTES;
    }

    int count() const { return count_; }
    std::uint8_t* line(int index) const { return current_ + std::ptrdiff_t{index} * LINE_BYTES; }
    std::uint8_t* otherLine(int index) const { return other_ + std::ptrdiff_t{index} * LINE_BYTES; }
    void swap() { std::swap(current_, other_); }

private:
    int count_;
    std::uint8_t* current_;
    std::uint8_t* other_;
};

// One box pass from the buffers' current lines into the other ones. The sums hold the box's inner
// lines; the lines on its edges weigh the fraction. `Sum` is 16 bits wide while the inner lines' sum
// fits, so twice as many sums share a vector. Kept out of line: inlined into the loop over passes
// beside its 32-bit twin it measured a third slower (its sums no longer stay in registers).
template <typename Sum, typename Weight>
[[gnu::noinline]] void boxPass(const LineBuffers& lines, int inner, Weight innerWeight, Weight edgeWeight) {
    const std::uint8_t* source = lines.line(0);
    std::uint8_t* target = lines.otherLine(0);
    const int count = lines.count();
    Sum sums[LINE_BYTES] = {};
    for (int y = -inner; y <= inner; ++y) {
        const std::uint8_t* line = source + std::ptrdiff_t{y} * LINE_BYTES;
        for (int index = 0; index < LINE_BYTES; ++index) sums[index] = Sum(sums[index] + line[index]);
    }
    for (int y = 0; y < count; ++y) {
        const std::uint8_t* __restrict before = source + std::ptrdiff_t{y - inner - 1} * LINE_BYTES;
        const std::uint8_t* __restrict first = source + std::ptrdiff_t{y - inner} * LINE_BYTES;
        const std::uint8_t* __restrict after = source + std::ptrdiff_t{y + inner + 1} * LINE_BYTES;
        std::uint8_t* __restrict out = target + std::ptrdiff_t{y} * LINE_BYTES;
        for (int index = 0; index < LINE_BYTES; ++index) {
            const std::uint32_t value = (std::uint32_t(sums[index]) * innerWeight +
                                         std::uint32_t(Weight(before[index] + after[index])) * edgeWeight + 32768) >>
                                        16;
            out[index] = static_cast<std::uint8_t>(std::min<std::uint32_t>(value, 255));
            sums[index] = Sum(sums[index] + after[index] - first[index]);
        }
    }
}

void boxPasses(LineBuffers& lines, const BoxBlur& blur) {
    const BoxWeights box = weightsOf(blur.width);
    // A box of one pixel (a weight of 65536) gives every pixel back as it was.
    if (box.innerWeight > 0xFFFF) return;
    // 16-bit sums (and 16 x 16-bit products) while 255 times the inner lines fits 16 bits.
    const bool narrow = 255 * (2 * box.inner + 1) <= 0xFFFF;
    for (int pass = 0; pass < blur.passes; ++pass) {
        if (narrow)
            boxPass<std::uint16_t, std::uint16_t>(lines, box.inner, std::uint16_t(box.innerWeight),
                                                  std::uint16_t(box.edgeWeight));
        else
            boxPass<std::uint32_t, std::uint32_t>(lines, box.inner, box.innerWeight, box.edgeWeight);
        lines.swap();
    }
}

int paddingOf(const BoxBlur& blur) {
    return weightsOf(blur.width).inner + 1;
}

// Horizontal passes: each block of LINE_BYTES / Channels rows is turned into one line per column.
template <int Channels>
void blurRows(const PixelPlane& plane, const BoxBlur& blur, BlurWorkspace& work) {
    constexpr int rowsPerBlock = LINE_BYTES / Channels;
    LineBuffers lines(work, plane.width, paddingOf(blur));
    for (int firstRow = 0; firstRow < plane.height; firstRow += rowsPerBlock) {
        const int rows = std::min(rowsPerBlock, plane.height - firstRow);
        for (int row = 0; row < rows; ++row) {
            const std::uint8_t* pixels = plane.row(firstRow + row);
            for (int x = 0; x < plane.width; ++x)
                std::memcpy(lines.line(x) + row * Channels, pixels + x * Channels, Channels);
        }
        boxPasses(lines, blur);
        for (int row = 0; row < rows; ++row) {
            std::uint8_t* pixels = plane.row(firstRow + row);
            for (int x = 0; x < plane.width; ++x)
                std::memcpy(pixels + x * Channels, lines.line(x) + row * Channels, Channels);
        }
    }
}

// Vertical passes: each strip of LINE_BYTES bytes of every row is one line per row.
template <int Channels>
void blurColumns(const PixelPlane& plane, const BoxBlur& blur, BlurWorkspace& work) {
    const int lineLength = plane.width * Channels;
    LineBuffers lines(work, plane.height, paddingOf(blur));
    for (int firstByte = 0; firstByte < lineLength; firstByte += LINE_BYTES) {
        const int bytes = std::min(LINE_BYTES, lineLength - firstByte);
        for (int y = 0; y < plane.height; ++y) std::memcpy(lines.line(y), plane.row(y) + firstByte, std::size_t(bytes));
        boxPasses(lines, blur);
        for (int y = 0; y < plane.height; ++y) std::memcpy(plane.row(y) + firstByte, lines.line(y), std::size_t(bytes));
    }
}

template <int Channels>
void blurChannels(const PixelPlane& plane, const BoxBlur& horizontal, const BoxBlur& vertical, BlurWorkspace& work) {
    if (!horizontal.isNone()) blurRows<Channels>(plane, horizontal, work);
    if (!vertical.isNone()) blurColumns<Channels>(plane, vertical, work);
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
        width = widthOfVariance(passes * boxVariance(width) / GAUSSIAN_PASSES);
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
