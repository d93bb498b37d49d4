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

ColorTableTransform::ColorTableTransform(const geom::ColorTransform& transform)
    : red_(channelTable(transform.redMultiplier, transform.redOffset)),
      green_(channelTable(transform.greenMultiplier, transform.greenOffset)),
      blue_(channelTable(transform.blueMultiplier, transform.blueOffset)),
      alpha_(channelTable(transform.alphaMultiplier, transform.alphaOffset)) {}

void ColorTableTransform::apply(std::uint32_t* pixels, std::size_t count) const {
    for (std::size_t index = 0; index < count; ++index) {
        const std::uint32_t pixel = pixels[index];
        const std::uint32_t sourceAlpha = pixel >> 24;
        // A transparent pixel has no colour of its own; an alpha offset lifts it as black.
        const auto unpremultiplied = [sourceAlpha](std::uint32_t channel) -> std::uint32_t {
            if (sourceAlpha == 0) return 0;
            return std::min<std::uint32_t>(255, (channel * 255 + sourceAlpha / 2) / sourceAlpha);
        };
        const std::uint32_t newAlpha = alpha_[sourceAlpha];
        const auto premultiplied = [newAlpha](std::uint32_t channel) { return (channel * newAlpha + 127) / 255; };
        pixels[index] = (newAlpha << 24) | (premultiplied(red_[unpremultiplied((pixel >> 16) & 0xFF)]) << 16) |
                        (premultiplied(green_[unpremultiplied((pixel >> 8) & 0xFF)]) << 8) |
                        premultiplied(blue_[unpremultiplied(pixel & 0xFF)]);
    }
}

void transformPixels(cairo_surface_t* imageSurface, const geom::ColorTransform& transform) {
    cairo_surface_flush(imageSurface);
    unsigned char* data = cairo_image_surface_get_data(imageSurface);
    if (!data) return;
    const int width = cairo_image_surface_get_width(imageSurface);
    const int height = cairo_image_surface_get_height(imageSurface);
    const int stride = cairo_image_surface_get_stride(imageSurface);
    const ColorTableTransform tables(transform);
    for (int y = 0; y < height; ++y)
        tables.apply(reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t{stride} * y),
                     static_cast<std::size_t>(width));
    cairo_surface_mark_dirty(imageSurface);
}

}  // namespace view::render
