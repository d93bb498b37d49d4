/*
 * Estimates, in whole frame pixels, where a drawing, a box or a frame area can paint. The four
 * corners of each fill or stroke outline's bounds are mapped through the matrix and gathered in an
 * Extent, with strokes grown by strokeReach. pixelsOf then rounds outward, adds a pixel on each
 * side, clamps to FARTHEST_PIXEL and turns NaN edges into the farthest bound. Empty drawings,
 * empty boxes and matrices that cannot be inverted give an empty rectangle.
 */
#include "kit/view/render/PaintedBounds.h"

#include <cmath>
#include <numbers>

#include "kit/view/render/FillPatterns.h"

namespace view::render {

namespace {

// Far past any frame, yet with room to add widths without overflow.
constexpr double FARTHEST_PIXEL = 1 << 28;

// Starts inverted, with left at plus infinity and right at minus infinity, so the first point
// added sets every side and isSet stays false until then.
struct Extent {
    double left = INFINITY;
    double top = INFINITY;
    double right = -INFINITY;
    double bottom = -INFINITY;

    void add(geom::Point point) {
        left = std::min(left, point.x);
        top = std::min(top, point.y);
        right = std::max(right, point.x);
        bottom = std::max(bottom, point.y);
    }
    void add(const Extent& other) {
        left = std::min(left, other.left);
        top = std::min(top, other.top);
        right = std::max(right, other.right);
        bottom = std::max(bottom, other.bottom);
    }
    bool isSet() const { return left <= right && top <= bottom; }
};

// The outline's bounds mapped to frame pixels, grown by `reach` on every side.
Extent mappedOutline(const geom::Rectangle& outline, const geom::Matrix& matrix, double reach) {
    // All four corners are mapped, since under a rotation or skew any corner may end up leftmost
    // or topmost.
    Extent extent;
    extent.add(matrix.transformPoint({outline.left(), outline.top()}));
    extent.add(matrix.transformPoint({outline.right(), outline.top()}));
    extent.add(matrix.transformPoint({outline.left(), outline.bottom()}));
    extent.add(matrix.transformPoint({outline.right(), outline.bottom()}));
    extent.left -= reach;
    extent.top -= reach;
    extent.right += reach;
    extent.bottom += reach;
    return extent;
}

// Half the widest extent of a line across its path in frame pixels, with its joints and caps.
double strokeReach(const display::LineStyle& style, const geom::Matrix& matrix) {
    // A thickness of zero or below keeps half a pixel on either side of the path.
    double halfWidth = 0.5;
    if (style.thickness > 0) {
        switch (style.scaleMode) {
            case display::LineScaleMode::Normal:
                // The Frobenius norm is at least the matrix's largest stretch.
                halfWidth =
                    style.thickness / 2 *
                    std::sqrt(matrix.a * matrix.a + matrix.b * matrix.b + matrix.c * matrix.c + matrix.d * matrix.d);
                break;
            case display::LineScaleMode::Horizontal:
                // Horizontal scales by the length of (a, b) only, and Vertical by that of (c, d).
                halfWidth = style.thickness / 2 * std::hypot(matrix.a, matrix.b);
                break;
            case display::LineScaleMode::Vertical:
                halfWidth = style.thickness / 2 * std::hypot(matrix.c, matrix.d);
                break;
            case display::LineScaleMode::None:
                halfWidth = style.thickness / 2;
                break;
        }
    }
    double corner = 1;
    if (style.caps == display::CapsStyle::Square) corner = std::numbers::sqrt2;
    // A square cap reaches sqrt(2) half widths at its corner, and a miter up to miterLimit half
    // widths; taking the larger covers both on one stroke.
    if (style.joints == display::JointStyle::Miter) corner = std::max(corner, style.miterLimit);
    // A hinted line rounds its width up by at most a pixel and moves its anchors by half of one.
    const double hinting = style.pixelHinting ? 1.5 : 0;
    // Example: thickness 4, Normal, identity, square caps and hinting gives 2.83 times 1.414,
    // which is 4, plus 1.5, which is 5.5.
    return halfWidth * corner + hinting;
}

// Floors and ceils outward, then adds one pixel each side: an extent from 10.2 to 20.7 gives
// pixels 9 to 22, width 13.
PixelRectangle pixelsOf(const Extent& extent) {
    if (!extent.isSet()) return {};
    // Clamping to plus or minus 2^28 keeps the casts to int, and the width right minus left (at
    // most 2^29), in range.
    const auto bounded = [](double value) { return std::clamp(value, -FARTHEST_PIXEL, FARTHEST_PIXEL); };
    // NaN spreads everywhere: it cannot tell where the content lands.
    const double left = std::isnan(extent.left) ? -FARTHEST_PIXEL : bounded(std::floor(extent.left) - 1);
    const double top = std::isnan(extent.top) ? -FARTHEST_PIXEL : bounded(std::floor(extent.top) - 1);
    const double right = std::isnan(extent.right) ? FARTHEST_PIXEL : bounded(std::ceil(extent.right) + 1);
    const double bottom = std::isnan(extent.bottom) ? FARTHEST_PIXEL : bounded(std::ceil(extent.bottom) + 1);
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
}

}  // namespace

PixelRectangle paintedPixels(const display::Graphics& graphics, const geom::Matrix& matrix) {
    // A matrix that cannot be inverted is treated as painting nothing.
    if (graphics.isEmpty() || !isInvertible(matrix)) return {};
    Extent extent;
    for (const display::DrawingItem& item : graphics.drawing().items) {
        if (const auto* fill = std::get_if<display::FillItem>(&item)) {
            // Fills have no width, so their outline is grown by nothing; an outline without bounds
            // is skipped.
            if (const auto outline = fill->outline.bounds()) extent.add(mappedOutline(*outline, matrix, 0));
            continue;
        }
        // Any item that is not a fill is read as a stroke; std::get throws if the variant holds
        // anything else.
        const auto& stroke = std::get<display::StrokeItem>(item);
        if (const auto outline = stroke.outline.bounds()) {
            extent.add(mappedOutline(*outline, matrix, strokeReach(stroke.style, matrix)));
        }
    }
    return pixelsOf(extent);
}

PixelRectangle paintedPixels(const geom::Rectangle& box, const geom::Matrix& matrix) {
    if (box.isEmpty() || !isInvertible(matrix)) return {};
    return pixelsOf(mappedOutline(box, matrix, 0));
}

PixelRectangle pixelsAround(const geom::Rectangle& area) {
    if (area.isEmpty()) return {};
    Extent extent;
    extent.add(geom::Point{area.left(), area.top()});
    // The corners are already in frame coordinates, so no matrix is applied; pixelsOf adds the
    // extra pixel.
    extent.add(geom::Point{area.right(), area.bottom()});
    return pixelsOf(extent);
}

}  // namespace view::render
