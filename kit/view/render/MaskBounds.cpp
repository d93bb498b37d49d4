/*
 * Works out, in device pixels, where a mask and the content it masks can paint, and how the masked
 * content uses its backdrop and places its patterns. Each walk feeds rectangles into an Extent,
 * which collapses to "unbounded" as soon as any part cannot be bounded, so callers get nullopt
 * instead of a wrong rectangle. Shapes are mapped through the concatenated matrix and padded by
 * stroke reach plus an edge margin. Pattern walks stop at objects that need a layer of their own,
 * and layerContentPatternBounds starts inside such an object.
 */
#include "kit/view/render/MaskBounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/view/display/Bitmap.h"
#include "kit/view/display/Graphics.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/render/DrawingRules.h"
#include "kit/view/render/PixelHinting.h"
#include "kit/view/render/Scale9Grid.h"
#include "kit/view/text/TextField.h"

namespace view::render {

namespace {

// Antialiasing touches the pixels around an edge; a snapped bitmap moves by up to half a pixel.
constexpr double EDGE_MARGIN = 1;

bool isFinite(const geom::Rectangle& rectangle) {
    return std::isfinite(rectangle.x) && std::isfinite(rectangle.y) && std::isfinite(rectangle.width) &&
           std::isfinite(rectangle.height);
}

// A union that stays unbounded once any part of it is.
class Extent {
public:
    // A rectangle with an infinite or NaN coordinate cannot be united meaningfully, so it marks
    // the whole extent unbounded.
    void add(const geom::Rectangle& rectangle) {
        if (isFinite(rectangle))
            bounds_ = bounds_.united(rectangle);
        else
            unbounded_ = true;
    }
    // nullopt comes from a part that could not be bounded, such as a child's own unbounded result,
    // and spreads to the whole.
    void add(const std::optional<geom::Rectangle>& rectangle) {
        if (rectangle)
            add(*rectangle);
        else
            unbounded_ = true;
    }
    std::optional<geom::Rectangle> result() const {
        if (unbounded_) return std::nullopt;
        return bounds_;
    }

private:
    geom::Rectangle bounds_;
    bool unbounded_ = false;
};

// The matrix's box of the rectangle is padded on every side; a 10 by 10 rectangle at the origin
// through the identity with no reach gives -1, -1, 12, 12.
geom::Rectangle mapped(const geom::Rectangle& rectangle, const geom::Matrix& matrix, double reach) {
    const geom::Rectangle area = matrix.transformRectangle(rectangle);
    const double margin = reach + EDGE_MARGIN;
    return {area.x - margin, area.y - margin, area.width + 2 * margin, area.height + 2 * margin};
}

// No direction stretches by more than the square root of the sum of the squared entries.
double largestStretch(const geom::Matrix& matrix) {
    // For a scale of 2 across and 3 down this gives √13 ≈ 3.61, at least the true largest stretch
    // of 3.
    return std::sqrt(matrix.a * matrix.a + matrix.b * matrix.b + matrix.c * matrix.c + matrix.d * matrix.d);
}

double deviceLineWidth(const display::LineStyle& style, const geom::Matrix& matrix) {
    // A thickness of zero or less is drawn one device pixel wide whatever the matrix.
    if (style.thickness <= 0) return 1;
    switch (style.scaleMode) {
        case display::LineScaleMode::Normal:
            return style.thickness * largestStretch(matrix);
        case display::LineScaleMode::Horizontal:
            // Horizontal scaling follows how far the matrix stretches the x unit vector, (a, b);
            // Vertical uses the y unit vector, (c, d).
            return style.thickness * std::hypot(matrix.a, matrix.b);
        case display::LineScaleMode::Vertical:
            return style.thickness * std::hypot(matrix.c, matrix.d);
        case display::LineScaleMode::None:
            break;
    }
    // LineScaleMode::None keeps the thickness in device pixels, unscaled.
    return style.thickness;
}

// How far a stroke reaches past its outline in device pixels: half its width, times the miter limit
// for mitred joins (a miter's tip lies at most that far out) or the diagonal for square caps. A hinted
// line is rounded to whole pixels and its anchors move by up to half a pixel.
double strokeReach(const display::LineStyle& style, const geom::Matrix& matrix) {
    double width = deviceLineWidth(style, matrix);
    if (style.pixelHinting) width = hintedLineWidth(width) + 1;
    double corner = 1;
    // A thickness of 4 through the identity with mitred joins and a miter limit of 3 reaches 4 / 2
    // × 3 = 6 pixels.
    if (style.joints == display::JointStyle::Miter) corner = std::max(corner, style.miterLimit);
    if (style.caps == display::CapsStyle::Square) corner = std::max(corner, std::numbers::sqrt2);
    return width / 2 * corner;
}

void addDrawing(Extent& extent, const display::GraphicsDrawing& drawing, const geom::Matrix& matrix) {
    for (const display::DrawingItem& item : drawing.items) {
        if (const auto* fill = std::get_if<display::FillItem>(&item)) {
            // Fills paint only inside their outline; an outline without bounds adds nothing here,
            // unlike in addPatternsInside.
            if (const auto outline = fill->outline.bounds()) extent.add(mapped(*outline, matrix, 0));
            continue;
        }
        const auto& stroke = std::get<display::StrokeItem>(item);
        if (const auto outline = stroke.outline.bounds()) {
            extent.add(mapped(*outline, matrix, strokeReach(stroke.style, matrix)));
        }
    }
}

// What the walker draws of the object itself: its drawing, its picture, its text field's box.
void addOwnContent(Extent& extent, const display::DisplayObject& object, const geom::Matrix& matrix) {
    if (const display::Graphics* graphics = object.contentGraphics(); graphics && !graphics->isEmpty()) {
        addDrawing(extent, graphics->drawing(), matrix);
    }
    // The bitmap's pixels span 0,0 to its width and height in its own space.
    if (const auto* bitmap = dynamic_cast<const display::Bitmap*>(&object); bitmap && bitmap->bitmapData()) {
        const display::BitmapData& pixels = *bitmap->bitmapData();
        extent.add(mapped({0, 0, double(pixels.width()), double(pixels.height())}, matrix, 0));
    }
    if (const auto* field = dynamic_cast<const text::TextField*>(&object)) {
        extent.add(mapped({0, 0, field->boxWidth(), field->boxHeight()}, matrix, 0));
    }
}

// Only a plain translation samples a picture the same at every whole-pixel device offset.
bool movesOnly(const geom::Matrix& matrix) {
    return matrix.a == 1 && matrix.b == 0 && matrix.c == 0 && matrix.d == 1;
}

// The area is bounded through the device matrix, while placement, the picture's own matrix
// concatenated with it, decides whether the picture can be drawn where it lies.
void addPicture(MaskedPatterns& patterns, Extent& extent, const geom::Rectangle& area, const geom::Matrix& placement,
                const geom::Matrix& matrix) {
    extent.add(mapped(area, matrix, 0));
    if (!movesOnly(placement)) patterns.placement = ContentPlacement::AtVisibleOrigin;
}

void addPatterns(MaskedPatterns& patterns, Extent& extent, const display::DisplayObject& object,
                 const geom::Matrix& matrix);

// The object's own draws and its children's, whether or not the object has a layer of its own.
void addPatternsInside(MaskedPatterns& patterns, Extent& extent, const display::DisplayObject& object,
                       const geom::Matrix& matrix) {
    // A grid sprite makes the extent unbounded and needs the visible origin, so nothing inside it
    // is walked.
    if (const auto* sprite = dynamic_cast<const display::Sprite*>(&object); sprite && Scale9Grid::of(*sprite)) {
        // The grid moves the drawing's parts, so where its patterns land is not worked out here.
        extent.add(std::optional<geom::Rectangle>{});
        patterns.placement = ContentPlacement::AtVisibleOrigin;
        return;
    }
    if (const display::Graphics* graphics = object.contentGraphics(); graphics && !graphics->isEmpty()) {
        for (const display::DrawingItem& item : graphics->drawing().items) {
            const auto* fill = std::get_if<display::FillItem>(&item);
            // Solid fills have no pattern to place, so they do not count toward the pattern
            // bounds.
            if (!fill || std::holds_alternative<display::SolidFill>(fill->fill)) continue;
            const std::optional<geom::Rectangle> outline = fill->outline.bounds();
            if (!outline) {
                extent.add(outline);
                continue;
            }
            if (const auto* picture = std::get_if<display::BitmapFill>(&fill->fill)) {
                // A bitmap fill is placed by its fill matrix concatenated with the object's
                // matrix.
                addPicture(patterns, extent, *outline, picture->matrix.concatenated(matrix), matrix);
            } else {
                // Other non-solid fills count by their outline but leave the placement as it was.
                extent.add(mapped(*outline, matrix, 0));
            }
        }
    }
    if (const auto* bitmap = dynamic_cast<const display::Bitmap*>(&object); bitmap && bitmap->bitmapData()) {
        const display::BitmapData& pixels = *bitmap->bitmapData();
        // A bitmap object's pixels are placed by the object's matrix alone.
        addPicture(patterns, extent, {0, 0, double(pixels.width()), double(pixels.height())}, matrix, matrix);
    }
    for (const auto& child : object.displayedChildren()) {
        // A masked child is drawn into an image of its own.
        if (!child->visible() || child->isMask() || child->mask()) continue;
        addPatterns(patterns, extent, *child, child->matrix().concatenated(matrix));
    }
}

void addPatterns(MaskedPatterns& patterns, Extent& extent, const display::DisplayObject& object,
                 const geom::Matrix& matrix) {
    // An object for which needsLayer holds adds nothing to its parent's walk.
    if (!needsLayer(object)) addPatternsInside(patterns, extent, object, matrix);
}

ContentBackdrop backdropUseOf(display::BlendMode mode) {
    // Normal, Layer and Shader give Unused, Alpha and Erase give Cleared, and every other mode
    // gives Blended.
    switch (mode.value()) {
        case display::BlendMode::Normal:
        case display::BlendMode::Layer:
        case display::BlendMode::Shader:
            return ContentBackdrop::Unused;
        case display::BlendMode::Alpha:
        case display::BlendMode::Erase:
            return ContentBackdrop::Cleared;
        default:
            return ContentBackdrop::Blended;
    }
}

}  // namespace

ContentBackdrop maskedContentBackdrop(const display::DisplayObject& object) {
    // An object with a layer of its own settles the answer by its blend mode; otherwise its shown
    // children decide.
    if (needsLayer(object)) return backdropUseOf(object.blendMode());
    ContentBackdrop use = ContentBackdrop::Unused;
    for (const auto& child : object.displayedChildren()) {
        if (!child->visible() || child->isMask()) continue;
        // Uses combine by the enum's order under std::max, and the walk stops once Blended is
        // reached.
        use = std::max(use, maskedContentBackdrop(*child));
        if (use == ContentBackdrop::Blended) break;
    }
    return use;
}

MaskedPatterns maskedContentPatterns(const display::DisplayObject& object, const geom::Matrix& matrix) {
    MaskedPatterns patterns;
    Extent extent;
    // When the object itself needs a layer, nothing is added and patterns keep their defaults
    // apart from bounds.
    addPatterns(patterns, extent, object, matrix);
    patterns.bounds = extent.result();
    return patterns;
}

std::optional<geom::Rectangle> layerContentPatternBounds(const display::DisplayObject& object,
                                                        const geom::Matrix& matrix) {
    MaskedPatterns patterns;
    Extent extent;
    // Starts inside the object, so that its needing a layer does not stop the walk; the placement
    // found is dropped.
    addPatternsInside(patterns, extent, object, matrix);
    return extent.result();
}

std::optional<geom::Rectangle> maskShapeBounds(const display::DisplayObject& mask, const geom::Matrix& matrix) {
    Extent extent;
    addOwnContent(extent, mask, matrix);
    for (const auto& child : mask.displayedChildren()) {
        // Hidden children are skipped, while mask children count like any other; an unbounded
        // child makes the whole unbounded.
        if (child->visible()) extent.add(maskShapeBounds(*child, child->matrix().concatenated(matrix)));
    }
    return extent.result();
}

std::optional<geom::Rectangle> maskedContentBounds(const display::DisplayObject& object, const geom::Matrix& matrix,
                                                   const FilterSpace& space) {
    Extent extent;
    addOwnContent(extent, object, matrix);
    for (const auto& child : object.displayedChildren()) {
        if (child->visible() && !child->isMask()) {
            extent.add(maskedContentBounds(*child, child->matrix().concatenated(matrix), space));
        }
    }
    const std::optional<geom::Rectangle> shown = extent.result();
    if (!shown) return std::nullopt;
    // The object's own filters grow the union of its content and its children's, each of which is
    // already grown by its own filters.
    return grown(*shown, filterMargins(object.filters(), space));
}

}  // namespace view::render
