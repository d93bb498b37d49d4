/*
 * Applies colour transforms to single colour values (channels 0 to 255, alpha 0 to 1) and to
 * premultiplied 32-bit ARGB pixels of cairo image surfaces. For pixels, ColorTableTransform turns
 * each channel's multiply-add into a 256-entry table. It premultiplies tables for opaque pixels
 * and fixes one result for transparent ones, while other pixels are divided out of their alpha
 * through one shared table first. transformPixels and transformPixelsInto flush, check for ARGB32
 * images, run the tables over an area's rows and mark the target dirty.
 */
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
        // Rounded half away from zero after clamping: multiplier 0.5 with offset 0 maps 255 to
        // 127.5, stored as 128.
        table[value] = static_cast<std::uint8_t>(std::lround(clampChannel(value * multiplier + offset)));
    }
    return table;
}

}  // namespace

ColorValue colorFromRgb(std::uint32_t rgb, double alpha) {
    // The channels come from the low three bytes of rgb; any top byte is ignored, and alpha is
    // clamped to 0 to 1.
    return {double((rgb >> 16) & 0xFF), double((rgb >> 8) & 0xFF), double(rgb & 0xFF), std::clamp(alpha, 0.0, 1.0)};
}

ColorValue transformColor(const ColorValue& color, const geom::ColorTransform& transform) {
    return {clampChannel(color.red * transform.redMultiplier + transform.redOffset),
            clampChannel(color.green * transform.greenMultiplier + transform.greenOffset),
            clampChannel(color.blue * transform.blueMultiplier + transform.blueOffset),
            clampChannel(color.alpha * 255 * transform.alphaMultiplier + transform.alphaOffset) / 255};
}

void setSourceColor(cairo_t* context, const ColorValue& color) {
    // Cairo takes channels from 0 to 1, so the 0 to 255 channels are divided down; alpha is
    // already on that scale.
    cairo_set_source_rgba(context, color.red / 255, color.green / 255, color.blue / 255, color.alpha);
}

namespace {

// A premultiplied channel over its alpha, rounded, at most 255; row `alpha`, column `channel`. One
// table for every transform, made once, instead of a division per channel.
const std::array<std::uint8_t, 256 * 256>& unpremultiplyTable() {
    // Row 0 stays zero, as transformed never looks up a transparent pixel. Example: alpha 128 and
    // channel 64 give (16320 + 64) / 128, which is 128.
    static const std::array<std::uint8_t, 256 * 256> table = [] {
        std::array<std::uint8_t, 256 * 256> values{};
        for (std::uint32_t alpha = 1; alpha < 256; ++alpha) {
            for (std::uint32_t channel = 0; channel < 256; ++channel)
                values[alpha * 256 + channel] =
                    static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
        }
        return values;
    }();
    return table;
}

std::uint32_t premultiplied(std::uint32_t channel, std::uint32_t alpha) {
    // Rounds to nearest: channel 255 at alpha 128 gives (32640 + 127) / 255, which is 128.
    return (channel * alpha + 127) / 255;
}

}  // namespace

ColorTableTransform::ColorTableTransform(const geom::ColorTransform& transform)
    : red_(channelTable(transform.redMultiplier, transform.redOffset)),
      green_(channelTable(transform.greenMultiplier, transform.greenOffset)),
      blue_(channelTable(transform.blueMultiplier, transform.blueOffset)),
      alpha_(channelTable(transform.alphaMultiplier, transform.alphaOffset)),
      opaqueAlpha_(alpha_[255]) {
    // Every opaque pixel gets the same new alpha, so the colour tables can be premultiplied by it
    // once here.
    for (std::uint32_t value = 0; value < 256; ++value) {
        opaqueRed_[value] = static_cast<std::uint8_t>(premultiplied(red_[value], opaqueAlpha_));
        opaqueGreen_[value] = static_cast<std::uint8_t>(premultiplied(green_[value], opaqueAlpha_));
        opaqueBlue_[value] = static_cast<std::uint8_t>(premultiplied(blue_[value], opaqueAlpha_));
    }
    // A transparent pixel has no colour of its own; an alpha offset lifts it as black.
    const std::uint32_t lifted = alpha_[0];
    transparent_ = lifted << 24 | premultiplied(red_[0], lifted) << 16 | premultiplied(green_[0], lifted) << 8 |
                   premultiplied(blue_[0], lifted);
}

std::uint32_t ColorTableTransform::transformed(std::uint32_t pixel) const {
    const std::uint32_t sourceAlpha = pixel >> 24;
    // Opaque pixels skip unpremultiplying, since dividing by 255 leaves their channels unchanged.
    if (sourceAlpha == 255) {
        return opaqueAlpha_ << 24 | std::uint32_t{opaqueRed_[(pixel >> 16) & 0xFF]} << 16 |
               std::uint32_t{opaqueGreen_[(pixel >> 8) & 0xFF]} << 8 | opaqueBlue_[pixel & 0xFF];
    }
    if (sourceAlpha == 0) return transparent_;
    // Each channel is divided out of its alpha by table, transformed as a straight value, then
    // premultiplied by the new alpha: alpha 128 with red 64 becomes straight red 128 before red_
    // is applied.
    const std::uint8_t* unpremultiplied = unpremultiplyTable().data() + sourceAlpha * 256;
    const std::uint32_t newAlpha = alpha_[sourceAlpha];
    return newAlpha << 24 | premultiplied(red_[unpremultiplied[(pixel >> 16) & 0xFF]], newAlpha) << 16 |
           premultiplied(green_[unpremultiplied[(pixel >> 8) & 0xFF]], newAlpha) << 8 |
           premultiplied(blue_[unpremultiplied[pixel & 0xFF]], newAlpha);
}

void ColorTableTransform::apply(const std::uint32_t* source, std::uint32_t* target, std::size_t count) const {
    for (std::size_t index = 0; index < count; ++index) target[index] = transformed(source[index]);
}

namespace {

bool isArgbImage(cairo_surface_t* surface) {
    // A null data pointer means the surface is not an image surface.
    return cairo_image_surface_get_data(surface) && cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
}

// Transforms the rows of `area` (cut to the images, which are of one size) from `source` to `target`.
void transformRows(cairo_surface_t* source, cairo_surface_t* target, const geom::ColorTransform& transform,
                   const ImageArea& area) {
    const int left = std::max(area.x, 0);
    const int top = std::max(area.y, 0);
    const int right = std::min(area.x + area.width, cairo_image_surface_get_width(source));
    const int bottom = std::min(area.y + area.height, cairo_image_surface_get_height(source));
    // The area is cut to the source size, which the callers keep equal to the target's; an area
    // wholly outside leaves nothing to do.
    if (right <= left || bottom <= top) return;
    const auto row = [](cairo_surface_t* image, int y) {
        return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(image) +
                                                std::ptrdiff_t{cairo_image_surface_get_stride(image)} * y);
    };
    // The tables are built once per call and reused for every pixel of the area.
    const ColorTableTransform tables(transform);
    for (int y = top; y < bottom; ++y)
        tables.apply(row(source, y) + left, row(target, y) + left, static_cast<std::size_t>(right - left));
    // Tells cairo its pixels were written directly, so it does not go on using what it held of
    // them.
    cairo_surface_mark_dirty(target);
}

}  // namespace

void transformPixels(cairo_surface_t* imageSurface, const geom::ColorTransform& transform, const ImageArea& area) {
    // Flushed first so that pending drawing reaches memory before the rows are read.
    cairo_surface_flush(imageSurface);
    if (!isArgbImage(imageSurface)) return;
    // Source and target are one surface; each pixel is read before it is written at the same
    // place.
    transformRows(imageSurface, imageSurface, transform, area);
}

void transformPixelsInto(cairo_surface_t* source, cairo_surface_t* target, const geom::ColorTransform& transform,
                         const ImageArea& area) {
    cairo_surface_flush(source);
    cairo_surface_flush(target);
    if (!isArgbImage(source) || !isArgbImage(target) ||
        cairo_image_surface_get_width(source) != cairo_image_surface_get_width(target) ||
        cairo_image_surface_get_height(source) != cairo_image_surface_get_height(target)) {
        // Surfaces that are not ARGB32 images, or differ in size, are left untouched with no error
        // reported.
        return;
    }
    transformRows(source, target, transform, area);
}

}  // namespace view::render
