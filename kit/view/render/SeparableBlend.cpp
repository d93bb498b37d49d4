#include "kit/view/render/SeparableBlend.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

// The AVX2 build of the row loop is picked at load time by a resolver GCC writes, which runs before the
// ThreadSanitizer runtime is set up; instrumented, it crashes every binary before main. A ThreadSanitizer
// build has the baseline loop alone.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define WITH_AVX2_CLONE __attribute__((target_clones("avx2", "default")))
#else
#define WITH_AVX2_CLONE
#endif

// The helpers below take and give vectors by value, which the calling convention passes one way with
// AVX and another without, and the compilers say so. Every one of them is always inlined into the row
// loops of this file, unoptimised builds included, so no call between builds of different conventions
// is ever made (one that were would read its arguments from the wrong place). GCC notes the change
// once more for vectors aligned to 32 bytes, whatever the pragma says; the vectors here are aligned
// to 16.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace view::render {

namespace {

using Mode = display::BlendMode;
using Pixel = std::uint32_t;

// Channel arithmetic is done in 16 bits, the lanes vector code has the most of. A product of two 8-bit
// values fits; sums that pass 16 bits on the way wrap around, and every result they lead to is at most
// 255 * 255 for premultiplied pixels (no channel above its alpha), so it comes out exact.
using Channel = std::uint16_t;

// Eight pixels at a time, read as sixteen 16-bit lanes of two channels each: the low bytes of the lanes
// hold half the channels (blue and red, where the low byte comes first in memory), the high bytes the
// other half (green and alpha), and each half
// goes through the arithmetic in lanes of its own. Splitting and joining the halves is a mask and a
// shift, and the halves keep every channel in its pixel's lanes, so nothing moves between lanes but the
// alpha, copied to its neighbour. The compiler's vector types (not a processor's intrinsics) say so to
// GCC and clang alike; each target lowers them to the widest vectors it has, and to plain integers where
// it has none.
constexpr std::size_t PIXELS_PER_STEP = 8;
constexpr std::size_t LANES = 2 * PIXELS_PER_STEP;
using Lanes = Channel __attribute__((vector_size(LANES * sizeof(Channel)), aligned(16)));

// Which of a pixel's two lanes holds its alpha (in the high half), by the machine's byte order.
constexpr int ALPHA = std::endian::native == std::endian::little ? 1 : 0;

// Pixels are blended in runs of two steps, which the compiler interleaves; the pixels left over at a
// row's end go through one more run.
constexpr std::size_t RUN = 2 * PIXELS_PER_STEP;

constexpr Channel FULL = 255;

[[gnu::always_inline]] inline Lanes load(const Pixel* pixels) {
    Lanes lanes;
    std::memcpy(&lanes, pixels, sizeof lanes);
    return lanes;
}

[[gnu::always_inline]] inline void store(Lanes lanes, Pixel* pixels) {
    std::memcpy(pixels, &lanes, sizeof lanes);
}

// Each pixel's alpha in both of its lanes, from the high half.
template <std::size_t... lane>
[[gnu::always_inline]] inline Lanes alphaOf(Lanes high, std::index_sequence<lane...>) {
    return __builtin_shufflevector(high, high, (lane - lane % 2 + ALPHA)...);
}

[[gnu::always_inline]] inline Lanes alphaOf(Lanes high) {
    return alphaOf(high, std::make_index_sequence<LANES>{});
}

// The high half's channels with their alpha lanes taken from `alphas`.
template <std::size_t... lane>
[[gnu::always_inline]] inline Lanes withAlphaLanes(Lanes channels, Lanes alphas, std::index_sequence<lane...>) {
    return __builtin_shufflevector(channels, alphas, (lane % 2 == ALPHA ? LANES + lane : lane)...);
}

[[gnu::always_inline]] inline Lanes withAlphaLanes(Lanes channels, Lanes alphas) {
    return withAlphaLanes(channels, alphas, std::make_index_sequence<LANES>{});
}

[[gnu::always_inline]] inline Lanes minimum(Lanes first, Lanes second) {
    return first < second ? first : second;
}

[[gnu::always_inline]] inline Lanes maximum(Lanes first, Lanes second) {
    return first < second ? second : first;
}

// x / 255 rounded to nearest, exact for every x up to 255 * 255.
[[gnu::always_inline]] inline Lanes divideBy255(Lanes value) {
    const Lanes rounded = value + 128;
    return (rounded + (rounded >> 8)) >> 8;
}

// The product of two 8-bit values as an 8-bit value, rounded. For GCC it is the division above with its
// last three steps as one: (r + (r >> 8)) >> 8 is the upper half of r * 257 while that sum stays within
// 16 bits, as it does for every r up to 255 * 255 + 128. GCC makes the loop over the lanes one vector
// instruction that keeps the upper halves of products (a multiply, where the shifts and the addition
// compete with the rest for fewer units). Clang leaves that loop scalar, so it keeps the division. The
// division itself keeps its shifts: its input may have wrapped around, and then the two differ.
[[gnu::always_inline]] inline Lanes multiplied(Lanes first, Lanes second) {
#if defined(__clang__)
    return divideBy255(first * second);
#else
    const Lanes rounded = first * second + 128;
    Lanes result;
    for (std::size_t lane = 0; lane < LANES; ++lane)
        result[lane] = static_cast<Channel>((std::uint32_t{rounded[lane]} * 257) >> 16);
    return result;
#endif
}

// The separable modes but multiply share one form. Per channel, in units of 1/(255 * 255):
//   (1 - as) D + (1 - ab) S + B(D, ab, S, as)
// where B is the mode's blend of the backdrop channel D (alpha ab) and source channel S (alpha as),
// also premultiplied and scaled by 255 * 255; the alpha is as + ab - as ab, the same form with B = as ab.
// Each B below is written without branches (selects and min/max), so it works on whole vectors.
struct Darken {
    [[gnu::always_inline]] static Lanes blend(Lanes backdrop, Lanes backdropAlpha, Lanes source, Lanes sourceAlpha) {
        return minimum(source * backdropAlpha, backdrop * sourceAlpha);
    }
};

struct Lighten {
    [[gnu::always_inline]] static Lanes blend(Lanes backdrop, Lanes backdropAlpha, Lanes source, Lanes sourceAlpha) {
        return maximum(source * backdropAlpha, backdrop * sourceAlpha);
    }
};

struct Difference {
    [[gnu::always_inline]] static Lanes blend(Lanes backdrop, Lanes backdropAlpha, Lanes source, Lanes sourceAlpha) {
        const Lanes sourceOverBackdrop = source * backdropAlpha;
        const Lanes backdropUnderSource = backdrop * sourceAlpha;
        return maximum(sourceOverBackdrop, backdropUnderSource) - minimum(sourceOverBackdrop, backdropUnderSource);
    }
};

// Multiply where the deciding channel is under half its alpha, screen of the doubled excess otherwise:
// 2 S D, or as ab - 2 (ab - D)(as - S). Overlay decides by the backdrop, hard light by the source.
[[gnu::always_inline]] inline Lanes hardLightOf(Lanes deciding, Lanes decidingAlpha, Lanes backdrop,
                                                Lanes backdropAlpha, Lanes source, Lanes sourceAlpha) {
    const Lanes multiplyPart = 2 * (source * backdrop);
    const Lanes excess = (backdropAlpha - backdrop) * (sourceAlpha - source);
    const Lanes screenPart = sourceAlpha * backdropAlpha - 2 * excess;
    return 2 * deciding < decidingAlpha ? multiplyPart : screenPart;
}

struct Overlay {
    [[gnu::always_inline]] static Lanes blend(Lanes backdrop, Lanes backdropAlpha, Lanes source, Lanes sourceAlpha) {
        return hardLightOf(backdrop, backdropAlpha, backdrop, backdropAlpha, source, sourceAlpha);
    }
};

struct HardLight {
    [[gnu::always_inline]] static Lanes blend(Lanes backdrop, Lanes backdropAlpha, Lanes source, Lanes sourceAlpha) {
        return hardLightOf(source, sourceAlpha, backdrop, backdropAlpha, source, sourceAlpha);
    }
};

// Which half of the channels of a step is worked on: that of the low bytes, or that of the high ones,
// among which is alpha.
enum class Half { Low, High };

// The alphas of the pixels of a step, each in both of its pixel's lanes.
struct Alphas {
    Lanes source;
    Lanes backdrop;
};

template <typename Formula>
struct Separable {
    template <Half half>
    [[gnu::always_inline]] static Lanes channels(Lanes source, Lanes backdrop, const Alphas& alphas) {
        const Lanes outside = (FULL - alphas.source) * backdrop + (FULL - alphas.backdrop) * source;
        Lanes blended = Formula::blend(backdrop, alphas.backdrop, source, alphas.source);
        if constexpr (half == Half::High) blended = withAlphaLanes(blended, source * alphas.backdrop);
        return divideBy255(outside + blended);
    }
};

// Screen is that form with B = S ab + D as - S D, which adds up to 255 (S + D) - S D for every channel,
// alpha included, in 16-bit arithmetic as well (it only adds, subtracts and multiplies, which wrap
// alike), so it needs no alphas.
struct Screen {
    template <Half>
    [[gnu::always_inline]] static Lanes channels(Lanes source, Lanes backdrop, const Alphas&) {
        return divideBy255((source + backdrop) * FULL - source * backdrop);
    }
};

// Multiply, alpha included: S D + S (1 - ab) + D (1 - as), each product rounded to 8 bits on its own
// and the sums held at 255.
struct Multiply {
    template <Half>
    [[gnu::always_inline]] static Lanes channels(Lanes source, Lanes backdrop, const Alphas& alphas) {
        const Lanes full = Lanes{} + FULL;
        const Lanes outside =
            minimum(multiplied(source, FULL - alphas.backdrop) + multiplied(backdrop, FULL - alphas.source), full);
        return minimum(multiplied(source, backdrop) + outside, full);
    }
};

// Whether the source pixels are first scaled by the paint alpha.
enum class Scaling { None, ByPaintAlpha };

// One step of PIXELS_PER_STEP pixels. A source pixel scaled by the paint alpha has each channel rounded
// on its own.
template <typename Mode, Scaling scaling>
[[gnu::always_inline]] inline void blendStep(const Pixel* source, Pixel* backdrop, Channel paintAlpha) {
    const Lanes sourceLanes = load(source);
    const Lanes backdropLanes = load(backdrop);
    Lanes sourceLow = sourceLanes & FULL;
    Lanes sourceHigh = sourceLanes >> 8;
    if constexpr (scaling == Scaling::ByPaintAlpha) {
        sourceLow = multiplied(sourceLow, Lanes{} + paintAlpha);
        sourceHigh = multiplied(sourceHigh, Lanes{} + paintAlpha);
    }
    const Lanes backdropLow = backdropLanes & FULL;
    const Lanes backdropHigh = backdropLanes >> 8;
    const Alphas alphas{alphaOf(sourceHigh), alphaOf(backdropHigh)};
    const Lanes low = Mode::template channels<Half::Low>(sourceLow, backdropLow, alphas);
    const Lanes high = Mode::template channels<Half::High>(sourceHigh, backdropHigh, alphas);
    store(low | high << 8, backdrop);
}

// One run of RUN pixels. The rows are distinct images, which lets the loop load and store whole vectors.
template <typename Mode, Scaling scaling>
[[gnu::always_inline]] inline void blendRun(const Pixel* __restrict source, Pixel* __restrict backdrop,
                                            Channel paintAlpha) {
    for (std::size_t index = 0; index < RUN; index += PIXELS_PER_STEP)
        blendStep<Mode, scaling>(source + index, backdrop + index, paintAlpha);
}

// Whole runs, then the pixels left over as one more run padded with transparent pixels.
template <typename Mode, Scaling scaling>
[[gnu::always_inline]] inline void blendPixels(const Pixel* source, Pixel* backdrop, std::size_t count,
                                               Channel paintAlpha) {
    std::size_t index = 0;
    for (; index + RUN <= count; index += RUN) blendRun<Mode, scaling>(source + index, backdrop + index, paintAlpha);
    const std::size_t left = count - index;
    if (left == 0) return;
    Pixel sourceRun[RUN] = {};
    Pixel backdropRun[RUN] = {};
    std::copy_n(source + index, left, sourceRun);
    std::copy_n(backdrop + index, left, backdropRun);
    blendRun<Mode, scaling>(sourceRun, backdropRun, paintAlpha);
    std::copy_n(backdropRun, left, backdrop + index);
}

// An alpha of 255 scales nothing, and most layers are painted with it: they skip the scaling. On x86-64
// each row loop is built twice, for AVX2 (twice the lanes) and for the baseline, and the program picks
// the one the processor runs when it loads.
template <typename Mode>
WITH_AVX2_CLONE void blendRow(const Pixel* source, Pixel* backdrop, std::size_t count, Pixel paintAlpha) {
    if (paintAlpha >= FULL)
        blendPixels<Mode, Scaling::None>(source, backdrop, count, FULL);
    else
        blendPixels<Mode, Scaling::ByPaintAlpha>(source, backdrop, count, static_cast<Channel>(paintAlpha));
}

}  // namespace

SeparableBlendRow separableBlendRow(Mode mode) {
    switch (mode.value()) {
        case Mode::Multiply:
            return blendRow<Multiply>;
        case Mode::Screen:
            return blendRow<Screen>;
        case Mode::Overlay:
            return blendRow<Separable<Overlay>>;
        case Mode::Darken:
            return blendRow<Separable<Darken>>;
        case Mode::Lighten:
            return blendRow<Separable<Lighten>>;
        case Mode::Difference:
            return blendRow<Separable<Difference>>;
        case Mode::Hardlight:
            return blendRow<Separable<HardLight>>;
        default:
            return nullptr;
    }
}

std::uint32_t paintAlphaFactor(double alpha) {
    if (!(alpha > 0)) return 0;
    const auto sixteenBits = static_cast<std::uint32_t>(std::min(alpha, 1.0) * 65535 + 0.5);
    return sixteenBits >> 8;
}

}  // namespace view::render
