#include "kit/view/render/PixelColorTransform.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace view::render {

namespace {

double clampChannel(double value) {
    return std::clamp(value, 0.0, 255.0);
}

// A lookup table of channel' = clamp(channel * multiplier + offset) over 0..255.
std::array<std::uint8_t, 256> channelTable(double multiplier, double offset) {
    std::array<std::uint8_t, 256> table{};
    for (int value = 0; value < 256; ++value) {
        table[value] = static_cast<std::uint8_t>(std::lround(clampChannel(value * multiplier + offset)));
    }
    return table;
}

}  // namespace

ColorValue colorFromRgb(std::uint32_t rgb, double alpha) {
    return {double((rgb >> 16) & 0xFF), double((rgb >> 8) & 0xFF), double(rgb & 0xFF), std::clamp(alpha, 0.0, 1.0)};
}

ColorValue transformColor(const ColorValue& color, const geom::ColorTransform& transform) {
    return {clampChannel(color.red * transform.redMultiplier + transform.redOffset),
            clampChannel(color.green * transform.greenMultiplier + transform.greenOffset),
            clampChannel(color.blue * transform.blueMultiplier + transform.blueOffset),
            clampChannel(color.alpha * 255 * transform.alphaMultiplier + transform.alphaOffset) / 255};
}

void setSourceColor(cairo_t* context, const ColorValue& color) {
    cairo_set_source_rgba(context, color.red / 255, color.green / 255, color.blue / 255, color.alpha);
}

void transformPixels(cairo_surface_t* imageSurface, const geom::ColorTransform& transform) {
    cairo_surface_flush(imageSurface);
    unsigned char* data = cairo_image_surface_get_data(imageSurface);
    if (!data) return;
    const int width = cairo_image_surface_get_width(imageSurface);
    const int height = cairo_image_surface_get_height(imageSurface);
    const int stride = cairo_image_surface_get_stride(imageSurface);
    const auto red = channelTable(transform.redMultiplier, transform.redOffset);
    const auto green = channelTable(transform.greenMultiplier, transform.greenOffset);
    const auto blue = channelTable(transform.blueMultiplier, transform.blueOffset);
    const auto alpha = channelTable(transform.alphaMultiplier, transform.alphaOffset);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t{stride} * y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = row[x];
            const std::uint32_t sourceAlpha = pixel >> 24;
            // A transparent pixel has no colour of its own; an alpha offset lifts it as black.
            const auto unpremultiplied = [sourceAlpha](std::uint32_t channel) -> std::uint32_t {
                if (sourceAlpha == 0) return 0;
                return std::min<std::uint32_t>(255, (channel * 255 + sourceAlpha / 2) / sourceAlpha);
            };
            const std::uint32_t newAlpha = alpha[sourceAlpha];
            const auto premultiplied = [newAlpha](std::uint32_t channel) { return (channel * newAlpha + 127) / 255; };
            row[x] = (newAlpha << 24) | (premultiplied(red[unpremultiplied((pixel >> 16) & 0xFF)]) << 16) |
                     (premultiplied(green[unpremultiplied((pixel >> 8) & 0xFF)]) << 8) |
                     premultiplied(blue[unpremultiplied(pixel & 0xFF)]);
        }
    }
    cairo_surface_mark_dirty(imageSurface);
}

}  // namespace view::render
