#include "kit/view/render/BlendModes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <optional>
#include <vector>

#include "kit/view/render/CairoHandles.h"
#include "kit/view/render/PixelColorTransform.h"
#include "kit/view/render/PixelPlane.h"
#include "kit/view/render/PixelRectangle.h"
#include "kit/view/render/PlacedPixels.h"
#include "kit/view/render/SeparableBlend.h"

namespace view::render {

namespace {

using Mode = display::BlendMode;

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

// The whole pixels a rectangle touches.
PixelRectangle pixelsAround(double left, double top, double right, double bottom) {
    const int x = static_cast<int>(std::floor(left));
    const int y = static_cast<int>(std::floor(top));
    return {x, y, static_cast<int>(std::ceil(right)) - x, static_cast<int>(std::ceil(bottom)) - y};
}

// The rectangles of the context's clip in frame pixels (its user space without a matrix), each cut to
// `within`; none when the clip is no set of whole-pixel rectangles.
std::optional<std::vector<PixelRectangle>> exactClipRectangles(cairo_t* context, const PixelRectangle& within) {
    SavedState saved(context);
    cairo_identity_matrix(context);
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(context);
    std::optional<std::vector<PixelRectangle>> result;
    if (list->status == CAIRO_STATUS_SUCCESS) {
        result.emplace();
        for (int index = 0; index < list->num_rectangles; ++index) {
            const cairo_rectangle_t& rectangle = list->rectangles[index];
            const PixelRectangle cut = intersection(
                pixelsAround(rectangle.x, rectangle.y, rectangle.x + rectangle.width, rectangle.y + rectangle.height),
                within);
            if (!isEmpty(cut)) result->push_back(cut);
        }
    }
    cairo_rectangle_list_destroy(list);
    return result;
}

// The clip's rectangles as above; a clip that is no set of rectangles counts by its extents.
std::vector<PixelRectangle> clipRectangles(cairo_t* context, const PixelRectangle& within) {
    if (std::optional<std::vector<PixelRectangle>> exact = exactClipRectangles(context, within)) return *exact;
    SavedState saved(context);
    cairo_identity_matrix(context);
    double left = 0, top = 0, right = 0, bottom = 0;
    cairo_clip_extents(context, &left, &top, &right, &bottom);
    const PixelRectangle cut = intersection(pixelsAround(left, top, right, bottom), within);
    if (isEmpty(cut)) return {};
    return {cut};
}

// The frame pixels an image's pixels lie over.
PixelRectangle extentOf(const PlacedPixels& pixels) {
    return {pixels.left, pixels.top, pixels.plane.width, pixels.plane.height};
}

// A layer and the context's target as ARGB32 pixels, each placed in frame pixels.
struct BlendImages {
    cairo_surface_t* target;
    PlacedPixels targetPixels;
    PlacedPixels layerPixels;

    PixelRectangle shared() const { return intersection(extentOf(targetPixels), extentOf(layerPixels)); }
};

// None unless both are ARGB32 images with pixels, placed at whole frame pixels.
std::optional<BlendImages> blendImages(cairo_t* context, cairo_surface_t* layer) {
    cairo_surface_t* target = cairo_get_group_target(context);
    const PlacedPixels targetPixels = placedPixels(target);
    const PlacedPixels layerPixels = placedPixels(layer);
    if (targetPixels.plane.isEmpty() || layerPixels.plane.isEmpty() || targetPixels.plane.channels != 4 ||
        layerPixels.plane.channels != 4)
        return std::nullopt;
    return BlendImages{target, targetPixels, layerPixels};
}

// Blends the layer's rows into the target's within `parts` (frame pixels both images hold) by
// `blendRow(source, backdrop, count)`: a damaged or banded frame changes nothing outside its part.
template <typename BlendRow>
void blendRows(const BlendImages& images, const std::vector<PixelRectangle>& parts, BlendRow blendRow) {
    for (const PixelRectangle& part : parts) {
        for (int y = part.y; y < part.y + part.height; ++y) {
            const auto* source = reinterpret_cast<const std::uint32_t*>(images.layerPixels.at(part.x, y));
            auto* backdrop = reinterpret_cast<std::uint32_t*>(images.targetPixels.at(part.x, y));
            blendRow(source, backdrop, static_cast<std::size_t>(part.width));
        }
    }
    cairo_surface_mark_dirty(images.target);
}

// Subtract and invert, pixel by pixel, within the clip's rectangles (or its extents).
void blendPixels(cairo_t* context, cairo_surface_t* layer, Mode mode) {
    const std::optional<BlendImages> images = blendImages(context, layer);
    if (!images) return;
    blendRows(*images, clipRectangles(context, images->shared()),
              [mode](const std::uint32_t* source, std::uint32_t* backdrop, std::size_t count) {
                  for (std::size_t x = 0; x < count; ++x) backdrop[x] = blendPixel(mode, source[x], backdrop[x]);
              });
}

// The separable modes by our row loops, which give cairo's operator's bytes many times faster. They
// need what cairo would composite without resampling: both images at whole frame pixels and a clip of
// whole-pixel rectangles. Returns false, having changed nothing, where that is not so.
bool blendSeparableRows(cairo_t* context, cairo_surface_t* layer, Mode mode, double alpha) {
    const SeparableBlendRow blendRow = separableBlendRow(mode);
    if (!blendRow) return false;
    const std::optional<BlendImages> images = blendImages(context, layer);
    if (!images) return false;
    const std::optional<std::vector<PixelRectangle>> parts = exactClipRectangles(context, images->shared());
    if (!parts) return false;
    const std::uint32_t factor = paintAlphaFactor(alpha);
    // A paint this faint leaves every backdrop pixel as it was.
    if (factor == 0) return true;
    blendRows(*images, *parts,
              [blendRow, factor](const std::uint32_t* source, std::uint32_t* backdrop, std::size_t count) {
                  blendRow(source, backdrop, count, factor);
              });
    return true;
}

}  // namespace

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

namespace {

// The alpha a layer is painted with when its colour transform is that alpha alone; nullopt when its
// pixels must be transformed (subtract and invert take no paint alpha).
std::optional<double> paintAlpha(const LayerLook& look) {
    const geom::ColorTransform& transform = look.colorTransform;
    if (!hasOperator(look.mode)) return transform.isIdentity() ? std::optional<double>(1) : std::nullopt;
    if (!transform.isAlphaOnly() || !(transform.alphaMultiplier <= 1)) return std::nullopt;
    return std::max(transform.alphaMultiplier, 0.0);
}

// Paints a layer whose pixels are ready (transformed, or to take `alpha`) by the blend mode.
void paintLayer(cairo_t* context, cairo_surface_t* layer, Mode mode, std::optional<double> alpha) {
    if (!hasOperator(mode)) {
        blendPixels(context, layer, mode);
        return;
    }
    if (blendSeparableRows(context, layer, mode, alpha.value_or(1))) return;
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
    if (alpha && *alpha < 1)
        cairo_paint_with_alpha(context, *alpha);
    else
        cairo_paint(context);
}

bool drawsNothing(const LayerLook& look, Backdrop backdrop) {
    const bool actsOnGroup = look.mode == Mode::Alpha || look.mode == Mode::Erase;
    return actsOnGroup && backdrop == Backdrop::Frame;
}

// The parts of the layer's own pixels that the context's clip lets through: only they are composited.
// Layers lie at whole frame pixels.
std::vector<ImageArea> clippedAreas(cairo_t* context, cairo_surface_t* layer) {
    const PixelRectangle layerPixels = extentOf(placedPixels(layer));
    std::vector<ImageArea> areas;
    for (const PixelRectangle& part : clipRectangles(context, layerPixels))
        areas.push_back({part.x - layerPixels.x, part.y - layerPixels.y, part.width, part.height});
    return areas;
}

}  // namespace

void compositeLayer(cairo_t* context, cairo_surface_t* layer, const LayerLook& look, Backdrop backdrop) {
    if (drawsNothing(look, backdrop)) return;
    const std::optional<double> alpha = paintAlpha(look);
    if (!alpha) {
        for (const ImageArea& area : clippedAreas(context, layer)) transformPixels(layer, look.colorTransform, area);
    }
    paintLayer(context, layer, look.mode, alpha);
}

void compositeKeptLayer(cairo_t* context, cairo_surface_t* layer, const LayerLook& look, Backdrop backdrop,
                        ScratchImage& scratch) {
    if (drawsNothing(look, backdrop)) return;
    if (const std::optional<double> alpha = paintAlpha(look)) {
        paintLayer(context, layer, look.mode, alpha);
        return;
    }
    const SurfaceHandle transformed = scratch.imageLike(layer);
    if (!transformed) throw std::bad_alloc();
    for (const ImageArea& area : clippedAreas(context, layer))
        transformPixelsInto(layer, transformed.get(), look.colorTransform, area);
    paintLayer(context, transformed.get(), look.mode, std::nullopt);
}

}  // namespace view::render
