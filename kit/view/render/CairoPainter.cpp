#include "kit/view/render/CairoPainter.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "kit/view/render/CairoHandles.h"
#include "kit/view/render/CairoPath.h"
#include "kit/view/render/FillPatterns.h"
#include "kit/view/render/GradientRaster.h"
#include "kit/view/render/PixelColorTransform.h"
#include "kit/view/render/PixelHinting.h"

namespace view::render {

namespace {

void setMatrix(cairo_t* context, const geom::Matrix& matrix) {
    const cairo_matrix_t cairoMatrix = toCairoMatrix(matrix);
    cairo_set_matrix(context, &cairoMatrix);
}

// The whole device pixels the current path covers inside the clip; none when it covers none. Call with
// the identity matrix, so that extents come in device pixels.
std::optional<PixelArea> pathArea(cairo_t* context) {
    double pathLeft = 0, pathTop = 0, pathRight = 0, pathBottom = 0;
    cairo_fill_extents(context, &pathLeft, &pathTop, &pathRight, &pathBottom);
    double clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
    cairo_clip_extents(context, &clipLeft, &clipTop, &clipRight, &clipBottom);
    const int left = static_cast<int>(std::floor(std::max(pathLeft, clipLeft)));
    const int top = static_cast<int>(std::floor(std::max(pathTop, clipTop)));
    const int right = static_cast<int>(std::ceil(std::min(pathRight, clipRight)));
    const int bottom = static_cast<int>(std::ceil(std::min(pathBottom, clipBottom)));
    if (right <= left || bottom <= top) return std::nullopt;
    return PixelArea{left, top, right - left, bottom - top};
}

bool canPaintSource(cairo_t* context, cairo_pattern_t* pattern, const PaintState& state) {
    return state.cache->probe().canPaint(context, pattern, state.skippedFills);
}

// Fills the current path once with an image of its device pixels made by `makeImage` (which may give
// null), so the path's antialiased edge applies once.
template <typename MakeImage>
void fillWithPixels(cairo_t* context, MakeImage makeImage) {
    cairo_identity_matrix(context);
    const std::optional<PixelArea> area = pathArea(context);
    if (!area) return;
    const SurfaceHandle image = makeImage(*area);
    if (!image) return;
    cairo_set_source_surface(context, image.get(), area->x, area->y);
    cairo_pattern_set_filter(cairo_get_source(context), CAIRO_FILTER_NEAREST);
    cairo_fill(context);
}

// Fills the current path with a pattern under a colour transform that changes at most alpha.
void fillWithPattern(cairo_t* context, cairo_pattern_t* pattern, const geom::ColorTransform& transform,
                     const PaintState& state) {
    if (!canPaintSource(context, pattern, state)) return;
    if (transform.isIdentity()) {
        cairo_set_source(context, pattern);
        cairo_fill(context);
        return;
    }
    cairo_clip(context);
    cairo_set_source(context, pattern);
    cairo_paint_with_alpha(context, std::clamp(transform.alphaMultiplier, 0.0, 1.0));
}

// Radial fills are always painted from our own pixels: cairo's radial pattern costs several times as
// much per pixel. Linear ones go through cairo's pattern wherever that is exact.
void fillWithGradient(cairo_t* context, const display::Gradient& gradient, const PaintState& state) {
    const bool radial = gradient.type == display::GradientType::Radial;
    if (!radial && !gradientNeedsPixels(gradient, state.colorTransform)) {
        cairo_pattern_t* pattern = state.cache->gradientPattern(gradient, state.colorTransform);
        if (!pattern || !canPaintSource(context, pattern, state)) return;
        cairo_set_source(context, pattern);
        cairo_fill(context);
        return;
    }
    if (gradient.stops.empty()) return;
    const auto table = state.cache->shared().gradientTable(gradient, state.colorTransform);
    fillWithPixels(context, [&](const PixelArea& area) {
        return rasterizeGradient(gradient, *table, gradient.matrix.concatenated(state.matrix), area,
                                 state.cache->images());
    });
}

// The whole frame pixel by the middle of the current path's part within what can show (all of the path
// when none of it can). It is the same however the draw is cut, and moves with the path while that part
// does. Call with the identity matrix, so that extents come in frame pixels.
geom::Point samplingPin(cairo_t* context, const geom::Rectangle& visible) {
    double left = 0, top = 0, right = 0, bottom = 0;
    cairo_path_extents(context, &left, &top, &right, &bottom);
    const geom::Rectangle path{left, top, right - left, bottom - top};
    const geom::Rectangle shown = path.intersected(visible);
    const geom::Rectangle pinned = shown.isEmpty() ? path : shown;
    return {std::floor(pinned.x + pinned.width / 2), std::floor(pinned.y + pinned.height / 2)};
}

// Fills the current path with bitmap pixels mapped by `matrix` into the shape's coordinates. The pattern
// maps frame pixels, pinned by the middle of what can show of the path, so that the picture is sampled
// alike however the fill is cut. A colour transform beyond a plain alpha multiplier is applied to the
// bitmap's own pixels once (kept in the cache while they stay the same) rather than to the device pixels
// of every fill.
void fillWithBitmap(cairo_t* context, const display::BitmapData& bitmapData, const geom::Matrix& matrix,
                    display::BitmapRepeat repeat, display::Smoothing smoothing, const PaintState& state) {
    geom::ColorTransform remaining = state.colorTransform;
    std::shared_ptr<const display::BitmapPixels> pixels = bitmapData.sharedPixels();
    if (!remaining.isAlphaOnly()) {
        pixels = state.cache->shared().tinted(pixels, remaining);
        remaining = {};
    }
    cairo_identity_matrix(context);
    PatternHandle pattern = createBitmapPattern(state.cache->surfaceFor(pixels), matrix.concatenated(state.matrix),
                                                samplingPin(context, state.visible), repeat, smoothing);
    if (!pattern) return;
    fillWithPattern(context, pattern.get(), remaining, state);
}

void fillOpaque(cairo_t* context) {
    cairo_set_source_rgba(context, 0, 0, 0, 1);
    cairo_fill(context);
}

// Fills the current path (the item's outline) as the item says; some fills are skipped.
void fillOutline(cairo_t* context, const display::FillItem& item, const PaintState& state) {
    if (state.mode == PaintMode::Coverage) {
        fillOpaque(context);
        return;
    }
    if (const auto* solid = std::get_if<display::SolidFill>(&item.fill)) {
        setSourceColor(context, transformColor(colorFromRgb(solid->color, solid->alpha), state.colorTransform));
        cairo_fill(context);
    } else if (const auto* gradient = std::get_if<display::GradientFill>(&item.fill)) {
        fillWithGradient(context, gradient->gradient, state);
    } else {
        const auto& bitmap = std::get<display::BitmapFill>(item.fill);
        if (!bitmap.bitmapData) return;
        fillWithBitmap(context, *bitmap.bitmapData, bitmap.matrix, bitmap.repeat, bitmap.smoothing, state);
    }
}

void paintFill(cairo_t* context, const display::FillItem& item, const PaintState& state) {
    SavedState saved(context);
    setMatrix(context, state.matrix);
    cairo_set_fill_rule(context, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_new_path(context);
    appendOutline(context, item.outline, OutlineClosing::Open);
    fillOutline(context, item, state);
    // The path is not part of the saved state: a skipped fill would leave its outline behind for the
    // next drawing (a text field's clip, say) to pick up.
    cairo_new_path(context);
}

cairo_line_cap_t toCap(display::CapsStyle caps) {
    switch (caps) {
        case display::CapsStyle::None:
            return CAIRO_LINE_CAP_BUTT;
        case display::CapsStyle::Square:
            return CAIRO_LINE_CAP_SQUARE;
        case display::CapsStyle::Round:
            break;
    }
    return CAIRO_LINE_CAP_ROUND;
}

cairo_line_join_t toJoin(display::JointStyle joints) {
    switch (joints) {
        case display::JointStyle::Bevel:
            return CAIRO_LINE_JOIN_BEVEL;
        case display::JointStyle::Miter:
            return CAIRO_LINE_JOIN_MITER;
        case display::JointStyle::Round:
            break;
    }
    return CAIRO_LINE_JOIN_ROUND;
}

// The line width in device pixels for the modes that do not scale with the whole matrix.
double deviceLineWidth(const display::LineStyle& style, const geom::Matrix& matrix) {
    if (style.thickness <= 0) return 1;
    switch (style.scaleMode) {
        case display::LineScaleMode::Horizontal:
            return style.thickness * std::hypot(matrix.a, matrix.b);
        case display::LineScaleMode::Vertical:
            return style.thickness * std::hypot(matrix.c, matrix.d);
        case display::LineScaleMode::None:
        case display::LineScaleMode::Normal:
            break;
    }
    return style.thickness;
}

// A hinted line goes in device pixels, its anchors on the pixel grid and its width in whole pixels.
void appendHintedLine(cairo_t* context, const display::StrokeItem& item, const geom::Matrix& matrix) {
    const display::LineStyle& style = item.style;
    const bool scalesWithMatrix = style.thickness > 0 && style.scaleMode == display::LineScaleMode::Normal;
    const double deviceWidth = scalesWithMatrix
                                   ? style.thickness * std::sqrt(std::abs(matrix.a * matrix.d - matrix.b * matrix.c))
                                   : deviceLineWidth(style, matrix);
    const double width = hintedLineWidth(deviceWidth);
    cairo_identity_matrix(context);
    appendOutline(context, hintedOutline(item.outline, matrix, width), OutlineClosing::WhereEndsMeet);
    cairo_set_line_width(context, width);
}

void appendLine(cairo_t* context, const display::StrokeItem& item, const geom::Matrix& matrix) {
    const display::LineStyle& style = item.style;
    setMatrix(context, matrix);
    appendOutline(context, item.outline, OutlineClosing::WhereEndsMeet);
    if (style.thickness > 0 && style.scaleMode == display::LineScaleMode::Normal) {
        cairo_set_line_width(context, style.thickness);
    } else {
        // The path is already in device space; the width is set after leaving the shape's matrix.
        cairo_identity_matrix(context);
        cairo_set_line_width(context, deviceLineWidth(style, matrix));
    }
}

void paintStroke(cairo_t* context, const display::StrokeItem& item, const PaintState& state) {
    const display::LineStyle& style = item.style;
    SavedState saved(context);
    cairo_new_path(context);
    if (style.pixelHinting)
        appendHintedLine(context, item, state.matrix);
    else
        appendLine(context, item, state.matrix);
    cairo_set_line_cap(context, toCap(style.caps));
    cairo_set_line_join(context, toJoin(style.joints));
    cairo_set_miter_limit(context, std::max(1.0, style.miterLimit));
    if (state.mode == PaintMode::Coverage) {
        cairo_set_source_rgba(context, 0, 0, 0, 1);
    } else {
        setSourceColor(context, transformColor(colorFromRgb(style.color, style.alpha), state.colorTransform));
    }
    cairo_stroke(context);
}

}  // namespace

void paintDrawing(cairo_t* context, const display::GraphicsDrawing& drawing, const PaintState& state) {
    if (!isInvertible(state.matrix)) return;
    for (const display::DrawingItem& item : drawing.items) {
        if (const auto* fill = std::get_if<display::FillItem>(&item))
            paintFill(context, *fill, state);
        else
            paintStroke(context, std::get<display::StrokeItem>(item), state);
    }
}

void paintBitmap(cairo_t* context, const display::BitmapData& bitmapData, display::Smoothing smoothing,
                 const PaintState& state) {
    if (!isInvertible(state.matrix)) return;
    SavedState saved(context);
    setMatrix(context, state.matrix);
    cairo_new_path(context);
    cairo_rectangle(context, 0, 0, bitmapData.width(), bitmapData.height());
    if (state.mode == PaintMode::Coverage) {
        fillOpaque(context);
        return;
    }
    // Padding keeps smoothed edges crisp: the rectangle's edge, not the sampling, bounds the picture.
    fillWithBitmap(context, bitmapData, geom::Matrix{}, display::BitmapRepeat::Clamp, smoothing, state);
}

}  // namespace view::render
