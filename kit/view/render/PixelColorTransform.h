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

// A colour transform as one lookup table per channel, applied to premultiplied ARGB32 pixels: each
// pixel unpremultiplied, its channels looked up, premultiplied by the new alpha. Opaque and transparent
// pixels, most of any picture, take tables made for them at once.
class ColorTableTransform {
public:
    explicit ColorTableTransform(const geom::ColorTransform& transform);
    // Transforms `count` pixels in place.
    void apply(std::uint32_t* pixels, std::size_t count) const { apply(pixels, pixels, count); }
    // Transforms `count` pixels of `source` into `target` (the same pixels, or ones apart from them).
    void apply(const std::uint32_t* source, std::uint32_t* target, std::size_t count) const;

private:
    using Table = std::array<std::uint8_t, 256>;
    std::uint32_t transformed(std::uint32_t pixel) const;

    Table red_;
    Table green_;
    Table blue_;
    Table alpha_;
    // An opaque pixel's channels, looked up and premultiplied by the new alpha; a transparent pixel's result.
    Table opaqueRed_;
    Table opaqueGreen_;
    Table opaqueBlue_;
    std::uint32_t opaqueAlpha_;
    std::uint32_t transparent_;
};

// A rectangle of an image's own pixels.
struct ImageArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Applies a colour transform in place to the pixels of a premultiplied ARGB32 image surface within
// `area` (cut to the image).
void transformPixels(cairo_surface_t* imageSurface, const geom::ColorTransform& transform, const ImageArea& area);
// The same from the pixels of `source` to the same place in `target`, another ARGB32 image of its size;
// `source` is left as it is.
void transformPixelsInto(cairo_surface_t* source, cairo_surface_t* target, const geom::ColorTransform& transform,
                         const ImageArea& area);

}  // namespace view::render
