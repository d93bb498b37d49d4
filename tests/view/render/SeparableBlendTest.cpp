#include "kit/view/render/SeparableBlend.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "kit/view/render/BlendModes.h"
#include "kit/view/render/CairoHandles.h"
#include "tests/support/render/ImageComparison.h"

namespace view::render {
namespace {

using display::BlendMode;
using testing::pixelText;

constexpr BlendMode SEPARABLE_MODES[] = {BlendMode::Multiply, BlendMode::Screen,  BlendMode::Overlay,
                                         BlendMode::Darken,   BlendMode::Lighten, BlendMode::Difference,
                                         BlendMode::Hardlight};

std::uint32_t pixel(std::uint32_t alpha, std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return alpha << 24 | red << 16 | green << 8 | blue;
}

// Valid premultiplied pixels (no channel above the alpha): the extremes, channels at and next to 0,
// half and the alpha, for alphas 0, 1, 127, 128, 254 and 255; then random ones, a quarter of them opaque.
std::vector<std::uint32_t> testPixels(std::size_t randomCount) {
    std::vector<std::uint32_t> pixels;
    for (const std::uint32_t alpha : {0u, 1u, 127u, 128u, 254u, 255u}) {
        for (const std::uint32_t value : {0u, 1u, alpha / 2, alpha / 2 + 1, alpha - 1, alpha}) {
            const std::uint32_t channel = std::min(value, alpha);
            pixels.push_back(pixel(alpha, channel, alpha - channel, channel / 2));
        }
    }
    std::mt19937 random(20261217);
    std::uniform_int_distribution<std::uint32_t> byte(0, 255);
    for (std::size_t index = 0; index < randomCount; ++index) {
        const std::uint32_t alpha = index % 4 == 0 ? 255 : byte(random);
        const auto channel = [&] { return std::uniform_int_distribution<std::uint32_t>(0, alpha)(random); };
        pixels.push_back(pixel(alpha, channel(), channel(), channel()));
    }
    return pixels;
}

SurfaceHandle imageOf(const std::vector<std::uint32_t>& pixels, int width) {
    const int height = static_cast<int>(pixels.size()) / width;
    SurfaceHandle image{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)};
    cairo_surface_flush(image.get());
    unsigned char* data = cairo_image_surface_get_data(image.get());
    const int stride = cairo_image_surface_get_stride(image.get());
    for (int y = 0; y < height; ++y)
        std::memcpy(data + std::ptrdiff_t{stride} * y, pixels.data() + std::ptrdiff_t{width} * y,
                    sizeof(std::uint32_t) * static_cast<std::size_t>(width));
    cairo_surface_mark_dirty(image.get());
    return image;
}

std::vector<std::uint32_t> pixelsOf(cairo_surface_t* image) {
    cairo_surface_flush(image);
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + std::ptrdiff_t{width} * y, data + std::ptrdiff_t{stride} * y,
                    sizeof(std::uint32_t) * static_cast<std::size_t>(width));
    return pixels;
}

// Every source pixel over every backdrop pixel: row r holds the backdrop pixel r under each source.
struct PixelPairs {
    std::vector<std::uint32_t> sources;
    std::vector<std::uint32_t> backdrops;
    int width;
};

PixelPairs allPairs(const std::vector<std::uint32_t>& pixels) {
    PixelPairs pairs{{}, {}, static_cast<int>(pixels.size())};
    for (const std::uint32_t backdrop : pixels) {
        pairs.sources.insert(pairs.sources.end(), pixels.begin(), pixels.end());
        pairs.backdrops.insert(pairs.backdrops.end(), pixels.size(), backdrop);
    }
    return pairs;
}

std::vector<std::uint32_t> blendedByCairo(BlendMode mode, const PixelPairs& pairs, double alpha) {
    SurfaceHandle backdrop = imageOf(pairs.backdrops, pairs.width);
    SurfaceHandle source = imageOf(pairs.sources, pairs.width);
    ContextHandle context{cairo_create(backdrop.get())};
    cairo_set_operator(context.get(), blendOperator(mode));
    cairo_set_source_surface(context.get(), source.get(), 0, 0);
    if (alpha < 1)
        cairo_paint_with_alpha(context.get(), alpha);
    else
        cairo_paint(context.get());
    return pixelsOf(backdrop.get());
}

// Rows of `width` pixels, as the renderer blends a clipped layer row by row.
std::vector<std::uint32_t> blendedByOurRows(BlendMode mode, const PixelPairs& pairs, double alpha) {
    std::vector<std::uint32_t> result = pairs.backdrops;
    const SeparableBlendRow row = separableBlendRow(mode);
    for (std::size_t start = 0; start < result.size(); start += static_cast<std::size_t>(pairs.width))
        row(pairs.sources.data() + start, result.data() + start, static_cast<std::size_t>(pairs.width),
            paintAlphaFactor(alpha));
    return result;
}

// The rows cut into pieces of every length from none to past two runs of the loops, each piece starting
// where the last ended, so at every offset from a row's start.
std::vector<std::uint32_t> blendedByOurPieces(BlendMode mode, const PixelPairs& pairs, double alpha) {
    std::vector<std::uint32_t> result = pairs.backdrops;
    const SeparableBlendRow row = separableBlendRow(mode);
    std::size_t length = 0;
    for (std::size_t start = 0; start < result.size(); start += length, length = (length + 1) % 40)
        row(pairs.sources.data() + start, result.data() + start, std::min(length, result.size() - start),
            paintAlphaFactor(alpha));
    return result;
}

// The first pixel where the two ways differ, with the pixels that met there; empty when none does.
std::string firstDifference(const PixelPairs& pairs, const std::vector<std::uint32_t>& ours,
                            const std::vector<std::uint32_t>& cairos) {
    for (std::size_t index = 0; index < ours.size(); ++index) {
        if (ours[index] == cairos[index]) continue;
        return "source " + pixelText(pairs.sources[index]) + " over " + pixelText(pairs.backdrops[index]) + ": ours " +
               pixelText(ours[index]) + ", cairo's " + pixelText(cairos[index]);
    }
    return "";
}

TEST(SeparableBlendTest, OnlyTheSeparableModesHaveRowLoops) {
    for (const BlendMode mode : SEPARABLE_MODES) EXPECT_NE(separableBlendRow(mode), nullptr) << mode.toString();
    for (const BlendMode mode : {BlendMode::Normal, BlendMode::Layer, BlendMode::Add, BlendMode::Alpha,
                                 BlendMode::Erase, BlendMode::Subtract, BlendMode::Invert, BlendMode::Shader})
        EXPECT_EQ(separableBlendRow(mode), nullptr) << mode.toString();
}

// Each source over each backdrop, opaque and translucent, edge and random pixels, in rows whose width
// leaves pixels over after the whole runs: every byte equals what cairo's operator gives.
TEST(SeparableBlendTest, EveryModeMatchesCairosOperatorByteForByte) {
    const PixelPairs pairs = allPairs(testPixels(300));
    for (const BlendMode mode : SEPARABLE_MODES) {
        for (const double alpha : {1.0, 0.5, 0.3, 0.75, 0.1, 0.02}) {
            const std::string difference =
                firstDifference(pairs, blendedByOurRows(mode, pairs, alpha), blendedByCairo(mode, pairs, alpha));
            EXPECT_EQ(difference, "") << mode.toString() << " with alpha " << alpha;
        }
    }
}

// Pieces of a row blend as the whole row does: the pixels past a whole number of vectors, and those of a
// piece too short for one, neither come out otherwise nor change a pixel outside the piece.
TEST(SeparableBlendTest, RowsCutAnywhereBlendAsCairosOperatorBlendsTheWhole) {
    const PixelPairs pairs = allPairs(testPixels(40));
    for (const BlendMode mode : SEPARABLE_MODES) {
        for (const double alpha : {1.0, 0.5}) {
            const std::string difference =
                firstDifference(pairs, blendedByOurPieces(mode, pairs, alpha), blendedByCairo(mode, pairs, alpha));
            EXPECT_EQ(difference, "") << mode.toString() << " with alpha " << alpha;
        }
    }
}

// Every paint alpha cairo tells apart, and those at its edges (nearly 1 paints as 1, nearly 0 paints
// nothing): the factor scales the source as cairo's does.
TEST(SeparableBlendTest, PaintAlphaScalesTheSourceAsCairosDoes) {
    std::vector<double> alphas;
    for (int step = 0; step <= 2048; ++step) alphas.push_back(step / 2048.0);
    for (const double edge : {255.0 / 65535, 256.0 / 65535, 65280.0 / 65535, 65279.0 / 65535}) {
        for (const double nudge : {-1e-9, 0.0, 1e-9}) alphas.push_back(edge + nudge);
    }
    const PixelPairs pairs = allPairs(testPixels(10));
    for (const double alpha : alphas) {
        for (const BlendMode mode : {BlendMode::Multiply, BlendMode::Screen}) {
            const std::string difference =
                firstDifference(pairs, blendedByOurRows(mode, pairs, alpha), blendedByCairo(mode, pairs, alpha));
            ASSERT_EQ(difference, "") << mode.toString() << " with alpha " << alpha;
        }
    }
}

enum class ClipShape { TwoRectangles, Round };
enum class Compositor { Ours, Cairos };

// The layer's pixels on a copy of the group's, composited by compositeLayer or by cairo's operator
// as its own, within the clip.
std::vector<std::uint32_t> compositedInGroup(BlendMode mode, double alpha, ClipShape clip, Compositor compositor) {
    const std::vector<std::uint32_t> pixels = testPixels(40 * 40 + 40 * 30);
    SurfaceHandle group = imageOf({pixels.begin(), pixels.begin() + 40 * 40}, 40);
    cairo_surface_set_device_offset(group.get(), -10, 0);
    SurfaceHandle layer = imageOf({pixels.begin() + 40 * 40, pixels.begin() + 40 * 40 + 40 * 30}, 40);
    cairo_surface_set_device_offset(layer.get(), -5, -7);
    ContextHandle context{cairo_create(group.get())};
    if (clip == ClipShape::TwoRectangles) {
        cairo_rectangle(context.get(), 12, 3, 20, 10);
        cairo_rectangle(context.get(), 30, 20, 25, 30);
    } else {
        cairo_arc(context.get(), 30, 20, 15, 0, 6.3);
    }
    cairo_clip(context.get());
    if (compositor == Compositor::Cairos) {
        cairo_rectangle(context.get(), 5, 7, 40, 30);
        cairo_clip(context.get());
        cairo_set_operator(context.get(), blendOperator(mode));
        cairo_set_source_surface(context.get(), layer.get(), 0, 0);
        cairo_paint_with_alpha(context.get(), alpha);
    } else {
        geom::ColorTransform transform;
        transform.alphaMultiplier = alpha;
        compositeLayer(context.get(), layer.get(), {mode, transform}, Backdrop::Group);
    }
    return pixelsOf(group.get());
}

// A layer partly off its group's image, both placed by device offsets, composited through a clip of
// two rectangles (which our loops cut to) or a round one (which they leave to cairo): every byte is
// what cairo's operator gives, and nothing outside the clip changes.
TEST(SeparableBlendTest, ALayerCompositesAsCairosOperatorWithinTheClip) {
    for (const BlendMode mode : SEPARABLE_MODES) {
        for (const ClipShape clip : {ClipShape::TwoRectangles, ClipShape::Round}) {
            for (const double alpha : {1.0, 0.5}) {
                const std::vector<std::uint32_t> ours = compositedInGroup(mode, alpha, clip, Compositor::Ours);
                const std::vector<std::uint32_t> cairos = compositedInGroup(mode, alpha, clip, Compositor::Cairos);
                std::size_t differing = 0;
                for (std::size_t index = 0; index < ours.size(); ++index) differing += ours[index] != cairos[index];
                EXPECT_EQ(differing, 0u) << mode.toString() << (clip == ClipShape::Round ? ", round clip" : "")
                                         << ", alpha " << alpha;
            }
        }
    }
}

}  // namespace
}  // namespace view::render
