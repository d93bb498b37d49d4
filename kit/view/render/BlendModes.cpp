#include "kit/view/render/BlendModes.h"

#include <algorithm>
#include <cstdint>

#include "kit/view/render/CairoHandles.h"
#include "kit/view/render/PixelPlane.h"

namespace view::render {

namespace {

using Mode = display::BlendMode;

cairo_operator_t blendOperator(Mode mode) {
    switch (mode.value()) {
        case Mode::Add:
            return CAIRO_OPERATOR_ADD;
        case Mode::Alpha:
            return CAIRO_OPERATOR_DEST_IN;
        case Mode::Darken:
            return CAIRO_OPERATOR_DARKEN;
        case Mode::Difference:
            return CAIRO_OPERATOR_DIFFERENCE;
        case Mode::Erase:
            return CAIRO_OPERATOR_DEST_OUT;
        case Mode::Hardlight:
            return CAIRO_OPERATOR_HARD_LIGHT;
        case Mode::Lighten:
            return CAIRO_OPERATOR_LIGHTEN;
        case Mode::Multiply:
            return CAIRO_OPERATOR_MULTIPLY;
        case Mode::Overlay:
            return CAIRO_OPERATOR_OVERLAY;
        case Mode::Screen:
            return CAIRO_OPERATOR_SCREEN;
        default:
            return CAIRO_OPERATOR_OVER;
    }
}

bool hasOperator(Mode mode) {
    return mode != Mode::Subtract && mode != Mode::Invert;
}

std::uint32_t channel(std::uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xFF;
}

// Subtract as a separable blend, B(backdrop, source) = max(0, backdrop - source), in premultiplied form:
// (1 - ab) S + (1 - as) D + max(0, as D - ab S).
std::uint32_t subtractChannel(std::uint32_t source, std::uint32_t backdrop, std::uint32_t sourceAlpha,
                              std::uint32_t backdropAlpha) {
    const std::uint32_t blended =
        sourceAlpha * backdrop > backdropAlpha * source ? sourceAlpha * backdrop - backdropAlpha * source : 0;
    return ((255 - backdropAlpha) * source + (255 - sourceAlpha) * backdrop + blended + 127) / 255;
}

// Invert: the backdrop turned to its complement where the source covers it, (1 - as) D + as (ab - D).
std::uint32_t invertChannel(std::uint32_t backdrop, std::uint32_t sourceAlpha, std::uint32_t backdropAlpha) {
    return ((255 - sourceAlpha) * backdrop + sourceAlpha * (backdropAlpha - std::min(backdrop, backdropAlpha)) + 127) /
           255;
}

// Blends the layer's pixels into the target's where both are, in the device space they share.
void blendPixels(cairo_surface_t* target, cairo_surface_t* layer, Mode mode) {
    const PixelPlane targetPlane = pixelPlane(target);
    const PixelPlane layerPlane = pixelPlane(layer);
    if (targetPlane.isEmpty() || layerPlane.isEmpty() || targetPlane.channels != 4 || layerPlane.channels != 4) return;
    double targetX = 0, targetY = 0, layerX = 0, layerY = 0;
    cairo_surface_get_device_offset(target, &targetX, &targetY);
    cairo_surface_get_device_offset(layer, &layerX, &layerY);
    // Target pixel = layer pixel + shift.
    const int shiftX = static_cast<int>(targetX - layerX);
    const int shiftY = static_cast<int>(targetY - layerY);
    const int firstX = std::max(0, -shiftX);
    const int lastX = std::min(layerPlane.width, targetPlane.width - shiftX);
    const int firstY = std::max(0, -shiftY);
    const int lastY = std::min(layerPlane.height, targetPlane.height - shiftY);
    for (int y = firstY; y < lastY; ++y) {
        const auto* source = reinterpret_cast<const std::uint32_t*>(layerPlane.row(y));
        auto* backdrop = reinterpret_cast<std::uint32_t*>(targetPlane.row(y + shiftY)) + shiftX;
        for (int x = firstX; x < lastX; ++x) backdrop[x] = blendPixel(mode, source[x], backdrop[x]);
    }
    cairo_surface_mark_dirty(target);
}

}  // namespace

std::uint32_t blendPixel(Mode mode, std::uint32_t source, std::uint32_t backdrop) {
    const std::uint32_t sourceAlpha = source >> 24;
    const std::uint32_t backdropAlpha = backdrop >> 24;
    if (mode == Mode::Subtract) {
        const std::uint32_t alpha = sourceAlpha + backdropAlpha - (sourceAlpha * backdropAlpha + 127) / 255;
        std::uint32_t result = alpha << 24;
        for (int shift = 0; shift < 24; shift += 8) {
            const std::uint32_t value =
                subtractChannel(channel(source, shift), channel(backdrop, shift), sourceAlpha, backdropAlpha);
            result |= std::min(value, alpha) << shift;
        }
        return result;
    }
    if (mode == Mode::Invert) {
        std::uint32_t result = backdropAlpha << 24;
        for (int shift = 0; shift < 24; shift += 8)
            result |= invertChannel(channel(backdrop, shift), sourceAlpha, backdropAlpha) << shift;
        return result;
    }
    return backdrop;
}

void compositeLayer(cairo_t* context, cairo_surface_t* layer, display::BlendMode mode, Backdrop backdrop) {
    const bool actsOnGroup = mode == Mode::Alpha || mode == Mode::Erase;
    if (actsOnGroup && backdrop == Backdrop::Frame) return;
    if (!hasOperator(mode)) {
        blendPixels(cairo_get_group_target(context), layer, mode);
        return;
    }
    SavedState saved(context);
    // Operators that clear what the source does not cover (alpha) act within the layer's bounds only.
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(layer, &offsetX, &offsetY);
    cairo_new_path(context);
    cairo_rectangle(context, -offsetX, -offsetY, cairo_image_surface_get_width(layer),
                    cairo_image_surface_get_height(layer));
    cairo_clip(context);
    cairo_set_source_surface(context, layer, 0, 0);
    cairo_set_operator(context, blendOperator(mode));
    cairo_paint(context);
}

}  // namespace view::render
