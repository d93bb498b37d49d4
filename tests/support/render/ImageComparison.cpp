/*
 * Compares two cairo image surfaces pixel by pixel for the render tests. compareImages checks the
 * sizes first. It then copies both surfaces to ARGB32 through asArgb, so PNGs of any format
 * compare alike. Each pixel is read with pixelAt and scored by its largest channel gap, and a
 * difference image is painted alongside. That image is written only when some pixel exceeds the
 * tolerance.
 */
#include "tests/support/render/ImageComparison.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "kit/view/render/CairoHandles.h"

namespace view::render::testing {
namespace {

// A copy as ARGB32, whatever the format read from a file.
SurfaceHandle asArgb(cairo_surface_t* source) {
    const int width = cairo_image_surface_get_width(source);
    const int height = cairo_image_surface_get_height(source);
    SurfaceHandle copy{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)};
    ContextHandle context{cairo_create(copy.get())};
    cairo_set_source_surface(context.get(), source, 0, 0);
    // SOURCE replaces the blank copy instead of blending onto it, so alpha and colour come over
    // unchanged.
    cairo_set_operator(context.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(context.get());
    // Flushes cairo's drawing before anything reads the pixel memory directly.
    cairo_surface_flush(copy.get());
    return copy;
}

// Looks at all four bytes, alpha included: 0xFF102030 against 0xFF132030 gives 3.
int largestChannelDifference(std::uint32_t left, std::uint32_t right) {
    int largest = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        largest = std::max(largest, std::abs(int((left >> shift) & 0xFF) - int((right >> shift) & 0xFF)));
    }
    return largest;
}

}  // namespace

std::uint32_t pixelAt(cairo_surface_t* surface, int x, int y) {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Each row starts a stride after the one before, and a stride can be wider than width times
    // four. So the row is found by stride and x indexes 32-bit words, which holds only for ARGB32
    // surfaces.
    return reinterpret_cast<const std::uint32_t*>(data + stride * y)[x];
}

std::string pixelText(std::uint32_t pixel) {
    char text[12];
    // Twelve chars hold the eight digits and the terminating NUL.
    std::snprintf(text, sizeof text, "%08X", pixel);
    return text;
}

ComparisonResult compareImages(cairo_surface_t* actual, cairo_surface_t* expected, int tolerance,
                               const std::string& differencePath) {
    ComparisonResult result;
    const int width = cairo_image_surface_get_width(actual);
    const int height = cairo_image_surface_get_height(actual);
    result.sizesMatch =
        width == cairo_image_surface_get_width(expected) && height == cairo_image_surface_get_height(expected);
    // Differing sizes return at once, with no pixel counted and no difference image written.
    if (!result.sizesMatch) return result;

    SurfaceHandle left = asArgb(actual);
    SurfaceHandle right = asArgb(expected);
    SurfaceHandle difference{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)};
    unsigned char* differenceData = cairo_image_surface_get_data(difference.get());
    const int differenceStride = cairo_image_surface_get_stride(difference.get());
    for (int y = 0; y < height; ++y) {
        auto* differenceRow = reinterpret_cast<std::uint32_t*>(differenceData + differenceStride * y);
        for (int x = 0; x < width; ++x) {
            const int channelDifference =
                largestChannelDifference(pixelAt(left.get(), x, y), pixelAt(right.get(), x, y));
            // Strictly greater keeps the first pixel, in row order, that has the largest
            // difference.
            if (channelDifference > result.largestDifference) {
                result.largestDifference = channelDifference;
                result.worstX = x;
                result.worstY = y;
            }
            if (channelDifference > tolerance) {
                ++result.pixelsOverTolerance;
                differenceRow[x] = 0xFFFF0000u;
            } else {
                // Agreeing pixels are grey 64, brightened by 32 per level of difference: 0 gives
                // 64, 3 gives 160, and 6 or more caps at 255.
                const auto level = static_cast<std::uint32_t>(std::min(255, 64 + channelDifference * 32));
                differenceRow[x] = 0xFF000000u | level << 16 | level << 8 | level;
            }
        }
    }
    // Tells cairo its pixel memory was written directly, so the PNG writer sees the new values.
    cairo_surface_mark_dirty(difference.get());
    if (result.pixelsOverTolerance > 0 && !differencePath.empty()) {
        cairo_surface_write_to_png(difference.get(), differencePath.c_str());
    }
    return result;
}

}  // namespace view::render::testing
