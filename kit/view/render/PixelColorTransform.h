#pragma once

#include <cairo.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "kit/view/geom/ColorTransform.h"

namespace view::render {

// A colour 0..255 per channel, not premultiplied, with alpha 0..1.
struct ColorValue {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
};

ColorValue colorFromRgb(std::uint32_t rgb, double alpha);
// Multipliers and offsets applied, each channel clamped to its range.
ColorValue transformColor(const ColorValue& color, const geom::ColorTransform& transform);
void setSourceColor(cairo_t* context, const ColorValue& color);

// A colour transform as one lookup table per channel, applied to premultiplied ARGB32 pixels.
class ColorTableTransform {
public:
    explicit ColorTableTransform(const geom::ColorTransform& transform);
    // Transforms `count` pixels in place.
    void apply(std::uint32_t* pixels, std::size_t count) const;

private:
    std::array<std::uint8_t, 256> red_;
    std::array<std::uint8_t, 256> green_;
    std::array<std::uint8_t, 256> blue_;
    std::array<std::uint8_t, 256> alpha_;
};

// Applies a colour transform in place to every pixel of a premultiplied ARGB32 image surface.
void transformPixels(cairo_surface_t* imageSurface, const geom::ColorTransform& transform);

}  // namespace view::render
