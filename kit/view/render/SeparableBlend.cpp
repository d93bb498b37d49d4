#include "kit/view/render/SeparableBlend.h"

#include <algorithm>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define WITH_AVX2_CLONE __attribute__((target_clones("avx2", "default")))
#else
#define WITH_AVX2_CLONE
#endif

namespace view::render {

namespace {

using Mode = display::BlendMode;
using Pixel = std::uint32_t;

// Pixels are blended in runs of this many, a count the compiler turns into whole vectors; the pixels
// left over at a row's end go through one more run.
constexpr std::size_t RUN = 16;

// Channel arithmetic is done in 16 bits, the lanes vector code has the most of. A product of two 8-bit
// values fits; sums that pass 16 bits on the way wrap around, and every result they lead to is at most
// 255 * 255 for premultiplied pixels (no channel above its alpha), so it comes out exact.
using Channel = std::uint16_t;

constexpr Channel FULL = 255;

inline Channel channelOf(Pixel pixel, int shift) {
    return static_cast<Channel>((pixel >> shift) & 0xFF);
}

inline Channel product(Channel first, Channel second) {
    return static_cast<Channel>(first * second);
}

inline Channel sum(Channel first, Channel second) {
    return static_cast<Channel>(first + second);
}

inline Channel difference(Channel first, Channel second) {
    return static_cast<Channel>(first - second);
}

// x / 255 rounded to nearest, exact for every x up to 255 * 255.
inline Channel divideBy255(Channel value) {
    const Channel rounded = sum(value, 128);
    return static_cast<Channel>(sum(rounded, static_cast<Channel>(rounded >> 8)) >> 8);
}

// The product of two 8-bit values as an 8-bit value, rounded.
inline Channel multiplied(Channel first, Channel second) {
    return divideBy255(product(first, second));
}

inline Pixel pixelOf(Channel alpha, Channel red, Channel green, Channel blue) {
    return Pixel{alpha} << 24 | Pixel{red} << 16 | Pixel{green} << 8 | Pixel{blue};
}

// A source pixel scaled by the paint alpha, each channel rounded on its own.
inline Pixel scaled(Pixel pixel, Channel alpha) {
    return pixelOf(multiplied(channelOf(pixel, 24), alpha), multiplied(channelOf(pixel, 16), alpha),
                   multiplied(channelOf(pixel, 8), alpha), multiplied(channelOf(pixel, 0), alpha));
}

// The separable modes but multiply share one form. Per channel, in units of 1/(255 * 255):
//   (1 - as) D + (1 - ab) S + B(D, ab, S, as)
// where B is the mode's blend of the backdrop channel D (alpha ab) and source channel S (alpha as),
// also premultiplied and scaled by 255 * 255; the alpha is as + ab - as ab. Each B below is written
// without branches (selects and min/max), so a run of pixels becomes vector code.
struct Screen {
    static Channel blend(Channel backdrop, Channel backdropAlpha, Channel source, Channel sourceAlpha) {
        return difference(sum(product(source, backdropAlpha), product(backdrop, sourceAlpha)),
                          product(source, backdrop));
    }
};

struct Darken {
    static Channel blend(Channel backdrop, Channel backdropAlpha, Channel source, Channel sourceAlpha) {
        return std::min(product(source, backdropAlpha), product(backdrop, sourceAlpha));
    }
};

struct Lighten {
    static Channel blend(Channel backdrop, Channel backdropAlpha, Channel source, Channel sourceAlpha) {
        return std::max(product(source, backdropAlpha), product(backdrop, sourceAlpha));
    }
};

struct Difference {
    static Channel blend(Channel backdrop, Channel backdropAlpha, Channel source, Channel sourceAlpha) {
        const Channel sourceOverBackdrop = product(source, backdropAlpha);
        const Channel backdropUnderSource = product(backdrop, sourceAlpha);
        return difference(std::max(sourceOverBackdrop, backdropUnderSource),
                          std::min(sourceOverBackdrop, backdropUnderSource));
    }
};

// Multiply where the deciding channel is under half its alpha, screen of the doubled excess otherwise:
// 2 S D, or as ab - 2 (ab - D)(as - S). Overlay decides by the backdrop, hard light by the source.
inline Channel hardLightOf(Channel deciding, Channel decidingAlpha, Channel backdrop, Channel backdropAlpha,
                           Channel source, Channel sourceAlpha) {
    const Channel multiplyPart = product(2, product(source, backdrop));
    const Channel excess = product(difference(backdropAlpha, backdrop), difference(sourceAlpha, source));
    const Channel screenPart = difference(product(sourceAlpha, backdropAlpha), product(2, excess));
    return product(2, deciding) < decidingAlpha ? multiplyPart : screenPart;
}

struct Overlay {
    static Channel blend(Channel backdrop, Channel backdropAlpha, Channel source, Channel sourceAlpha) {
        return hardLightOf(backdrop, backdropAlpha, backdrop, backdropAlpha, source, sourceAlpha);
    }
};

struct HardLight {
    static Channel blend(Channel backdrop, Channel backdropAlpha, Channel source, Channel sourceAlpha) {
        return hardLightOf(source, sourceAlpha, backdrop, backdropAlpha, source, sourceAlpha);
    }
};

template <typename Formula>
struct Separable {
    static Channel channel(Pixel source, Pixel backdrop, Channel sourceAlpha, Channel backdropAlpha, int shift) {
        const Channel sourceChannel = channelOf(source, shift);
        const Channel backdropChannel = channelOf(backdrop, shift);
        const Channel outside = sum(product(difference(FULL, sourceAlpha), backdropChannel),
                                    product(difference(FULL, backdropAlpha), sourceChannel));
        return divideBy255(sum(outside, Formula::blend(backdropChannel, backdropAlpha, sourceChannel, sourceAlpha)));
    }

    [[gnu::always_inline]] static Pixel pixel(Pixel source, Pixel backdrop) {
        const Channel sourceAlpha = channelOf(source, 24);
        const Channel backdropAlpha = channelOf(backdrop, 24);
        const Channel alpha = divideBy255(
            difference(product(FULL, sum(sourceAlpha, backdropAlpha)), product(sourceAlpha, backdropAlpha)));
        return pixelOf(alpha, channel(source, backdrop, sourceAlpha, backdropAlpha, 16),
                       channel(source, backdrop, sourceAlpha, backdropAlpha, 8),
                       channel(source, backdrop, sourceAlpha, backdropAlpha, 0));
    }
};

// Multiply, alpha included: S D + S (1 - ab) + D (1 - as), each product rounded to 8 bits on its own
// and the sums held at 255.
struct Multiply {
    static Channel channel(Pixel source, Pixel backdrop, Channel sourceAlpha, Channel backdropAlpha, int shift) {
        const Channel sourceChannel = channelOf(source, shift);
        const Channel backdropChannel = channelOf(backdrop, shift);
        const Channel outside = std::min(sum(multiplied(sourceChannel, difference(FULL, backdropAlpha)),
                                             multiplied(backdropChannel, difference(FULL, sourceAlpha))),
                                         FULL);
        return std::min(sum(multiplied(sourceChannel, backdropChannel), outside), FULL);
    }

    [[gnu::always_inline]] static Pixel pixel(Pixel source, Pixel backdrop) {
        const Channel sourceAlpha = channelOf(source, 24);
        const Channel backdropAlpha = channelOf(backdrop, 24);
        return pixelOf(channel(source, backdrop, sourceAlpha, backdropAlpha, 24),
                       channel(source, backdrop, sourceAlpha, backdropAlpha, 16),
                       channel(source, backdrop, sourceAlpha, backdropAlpha, 8),
                       channel(source, backdrop, sourceAlpha, backdropAlpha, 0));
    }
};

// Whether the source pixels are first scaled by the paint alpha.
enum class Scaling { None, ByPaintAlpha };

// One run of RUN pixels. The rows are distinct images, which lets the loop load and store whole vectors.
template <typename Mode, Scaling scaling>
[[gnu::always_inline]] inline void blendRun(const Pixel* __restrict source, Pixel* __restrict backdrop,
                                            Channel paintAlpha) {
    for (std::size_t index = 0; index < RUN; ++index) {
        const Pixel painted = scaling == Scaling::ByPaintAlpha ? scaled(source[index], paintAlpha) : source[index];
        backdrop[index] = Mode::pixel(painted, backdrop[index]);
    }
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
            return blendRow<Separable<Screen>>;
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
