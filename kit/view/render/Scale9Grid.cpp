/*
 * Draws a sprite's vector content through its scale-9 grid. Scale9Axis turns the content extent,
 * the grid lines and the sprite's scale on one axis into three linear pieces. Scale9Grid::of
 * collects the bounds those pieces are built from. Scale9Grid::map then replays the source
 * commands: each point is placed in sprite coordinates, then mapped, and lines and curves are
 * first cut wherever they cross a grid line. The pen is kept in placed but unmapped coordinates,
 * because crossings are found there.
 */
#include "kit/view/render/Scale9Grid.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/view/display/Shape.h"
#include "kit/view/display/Sprite.h"

namespace view::render {

namespace {

// Lets std::visit take one lambda per command type.
template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
// Spelled out for compilers without aggregate deduction (clang 14, which builds the fuzz targets).
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

// Linear interpolation: a share of 0 gives `from`, and a share of 1 gives `to`.
geom::Point between(geom::Point from, geom::Point to, double share) {
    return {from.x + (to.x - from.x) * share, from.y + (to.y - from.y) * share};
}

// Parameters strictly inside (0, 1) where a straight line crosses one of the coordinates.
void addLineCrossings(double from, double to, const std::array<double, 2>& lines, std::vector<double>& crossings) {
    // A segment with a constant coordinate never crosses a line at a single point, and the
    // division below would be by zero.
    if (from == to) return;
    for (const double line : lines) {
        const double share = (line - from) / (to - from);
        // The ends are left out because they are already vertices; from 0 to 10, a line at 4 gives
        // 0.4.
        if (share > 0 && share < 1) crossings.push_back(share);
    }
}

// Parameters strictly inside (0, 1) where a quadratic curve crosses one of the coordinates.
void addCurveCrossings(double from, double control, double to, const std::array<double, 2>& lines,
                       std::vector<double>& crossings) {
    // A quadratic Bezier coordinate at t is (from - 2 control + to) t² + 2 (control - from) t +
    // from, so crossings are the roots once the line's value is subtracted.
    const double quadratic = from - 2 * control + to;
    const double linear = 2 * (control - from);
    for (const double line : lines) {
        const double constant = from - line;
        // Near zero the curve is linear in this coordinate and the linear root is used; a zero
        // linear term means the coordinate never changes.
        if (std::abs(quadratic) < 1e-12) {
            if (linear == 0) continue;
            const double share = -constant / linear;
            if (share > 0 && share < 1) crossings.push_back(share);
            continue;
        }
        // A negative discriminant means the curve never reaches the line; a curve that goes over a
        // line and back gives two cuts.
        const double discriminant = linear * linear - 4 * quadratic * constant;
        if (discriminant < 0) continue;
        const double root = std::sqrt(discriminant);
        for (const double share : {(-linear - root) / (2 * quadratic), (-linear + root) / (2 * quadratic)}) {
            if (share > 0 && share < 1) crossings.push_back(share);
        }
    }
}

// Cuts from the x and y lines meet when a path passes through a grid corner, and only exact
// duplicates are removed.
std::vector<double> sortedUnique(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

struct Quadratic {
    geom::Point start;
    geom::Point control;
    geom::Point end;
};

// The curve cut at the given parameters (sorted, inside (0, 1)), in order.
std::vector<Quadratic> splitCurve(Quadratic curve, const std::vector<double>& cuts) {
    std::vector<Quadratic> pieces;
    double done = 0;
    for (const double cut : cuts) {
        // Cuts are in the original curve's parameter, so each is rescaled to what is left: after a
        // cut at 0.25, a cut at 0.5 becomes (0.5 - 0.25) / 0.75 = 1/3 of the rest.
        const double share = (cut - done) / (1 - done);
        const geom::Point towardControl = between(curve.start, curve.control, share);
        const geom::Point towardEnd = between(curve.control, curve.end, share);
        const geom::Point middle = between(towardControl, towardEnd, share);
        // De Casteljau subdivision: the first piece runs from the start to the middle, and the
        // remaining curve continues from the middle.
        pieces.push_back({curve.start, towardControl, middle});
        curve = {middle, towardEnd, curve.end};
        done = cut;
    }
    // With no cuts, the whole curve is the only piece.
    pieces.push_back(curve);
    return pieces;
}

geom::Point curvePoint(const Quadratic& curve, double share) {
    return between(between(curve.start, curve.control, share), between(curve.control, curve.end, share), share);
}

// The centre of the outline that follows the fill begun at `begin`, placed in the sprite's coordinates.
geom::Point fillCenter(const std::vector<display::Graphics::Command>& commands, std::size_t begin,
                       const geom::Matrix& placement) {
    geom::Rectangle extent;
    bool any = false;
    const auto include = [&](geom::Point point) {
        const geom::Point placed = placement.transformPoint(point);
        // The first point sets the extent with zero size, and later points widen it.
        if (!any) {
            extent = {placed.x, placed.y, 0, 0};
            any = true;
            return;
        }
        const double left = std::min(extent.left(), placed.x);
        const double top = std::min(extent.top(), placed.y);
        extent = {left, top, std::max(extent.right(), placed.x) - left, std::max(extent.bottom(), placed.y) - top};
    };
    // Starts after the BeginFill at `begin` and stops at the next fill command, so only this
    // fill's outline counts.
    for (std::size_t index = begin + 1; index < commands.size(); ++index) {
        const auto& command = commands[index];
        if (std::holds_alternative<display::Graphics::BeginFill>(command) ||
            std::holds_alternative<display::Graphics::EndFill>(command))
            break;
        if (const auto* move = std::get_if<display::Graphics::MoveTo>(&command)) include(move->point);
        if (const auto* line = std::get_if<display::Graphics::LineTo>(&command)) include(line->point);
        if (const auto* curve = std::get_if<display::Graphics::CurveTo>(&command)) {
            // Control points are included, so the box may be larger than the curve and its centre
            // is approximate.
            include(curve->control);
            include(curve->anchor);
        }
    }
    return {extent.x + extent.width / 2, extent.y + extent.height / 2};
}

}  // namespace

Scale9Axis::Scale9Axis(double start, double end, double gridStart, double gridEnd, double scale) {
    const double length = end - start;
    // The grid lines are clamped into the content, and the end line is clamped to be no earlier
    // than the start line.
    const double lineStart = std::clamp(gridStart, start, end);
    const double lineEnd = std::clamp(gridEnd, lineStart, end);
    const double centre = lineEnd - lineStart;
    // Written as !(x > 0) so that NaN also returns early, leaving the defaults, which map every
    // coordinate unchanged.
    if (!(scale > 0) || !std::isfinite(scale) || !(length > 0) || !(centre > 0)) return;
    const double before = lineStart - start;
    const double after = end - lineEnd;
    // The outer parts are divided by the scale so they show at their own size once the sprite
    // scales. With content 0..100, grid 10..90 and scale 2, each outer part becomes 5 and the
    // centre becomes 90 (factor 90 / 80). After scaling, that is 10 + 180 + 10 = 200.
    double beforeLength = before / scale;
    double afterLength = after / scale;
    // With content 0..100, grid 40..60 and scale 0.2, the outer parts would be 200 each. The share
    // is 100 / 80, so each outer part gets 50 and the centre factor becomes 0.
    if (beforeLength + afterLength > length) {
        const double share = length / (before + after);
        beforeLength = before * share;
        afterLength = after * share;
    }
    const double centreLength = length - beforeLength - afterLength;
    lines_ = {lineStart, lineEnd};
    // An empty outer part keeps factor 1, which avoids 0 / 0.
    factors_ = {before > 0 ? beforeLength / before : 1, centreLength / centre, after > 0 ? afterLength / after : 1};
    // The offsets keep the pieces continuous: part 0 fixes `start`, part 2 fixes `end`, and part 1
    // sends lineStart to start + beforeLength, where part 0 ends.
    offsets_ = {start - start * factors_[0], start + beforeLength - lineStart * factors_[1], end - end * factors_[2]};
}

int Scale9Axis::part(double coordinate) const {
    if (coordinate < lines_[0]) return 0;
    // A coordinate exactly on a line belongs to the centre part.
    if (coordinate > lines_[1]) return 2;
    return 1;
}

double Scale9Axis::map(double coordinate) const {
    const int index = part(coordinate);
    return coordinate * factors_[index] + offsets_[index];
}

std::optional<Scale9Grid> Scale9Grid::of(const display::Sprite& sprite) {
    const auto& grid = sprite.scale9Grid();
    if (!grid || grid->isEmpty()) return std::nullopt;
    geom::Rectangle bounds = sprite.graphics()->bounds();
    // Children are measured through their own matrices, so the bounds are in sprite coordinates;
    // children that do not stretch are left out.
    for (const auto& child : sprite.displayedChildren()) {
        if (stretches(*child)) bounds = bounds.united(child->boundsThrough(child->matrix()));
    }
    if (bounds.isEmpty()) return std::nullopt;
    return Scale9Grid(bounds, *grid, sprite.matrix());
}

// Each axis scale is the length of a matrix column, so rotation does not count; a = 3, b = 4 gives
// 5.
Scale9Grid::Scale9Grid(const geom::Rectangle& contentBounds, const geom::Rectangle& grid,
                       const geom::Matrix& spriteMatrix)
    : horizontal_(contentBounds.left(), contentBounds.right(), grid.left(), grid.right(),
                  std::hypot(spriteMatrix.a, spriteMatrix.b)),
      vertical_(contentBounds.top(), contentBounds.bottom(), grid.top(), grid.bottom(),
                std::hypot(spriteMatrix.c, spriteMatrix.d)) {}

bool Scale9Grid::stretches(const display::DisplayObject& child) {
    const auto mode = child.blendMode().value();
    // Layer counts as plain along with Normal.
    const bool plainBlend = mode == display::BlendMode::Normal || mode == display::BlendMode::Layer;
    return dynamic_cast<const display::Shape*>(&child) && child.visible() && !child.isMask() && !child.mask() &&
           plainBlend && child.filters().empty();
}

geom::Point Scale9Grid::mapPoint(geom::Point point) const {
    return {horizontal_.map(point.x), vertical_.map(point.y)};
}

geom::Matrix Scale9Grid::partMatrix(geom::Point point) const {
    const int column = horizontal_.part(point.x);
    const int row = vertical_.part(point.y);
    // The part's two axis mappings as a matrix with no skew or rotation.
    return {horizontal_.factor(column), 0, 0, vertical_.factor(row), horizontal_.offset(column), vertical_.offset(row)};
}

void Scale9Grid::map(const display::Graphics& source, const geom::Matrix& placement, display::Graphics& target) const {
    using display::Graphics;
    const auto& commands = source.commands();
    // The square root of |det| is the placement's average scale: a scale of 2 by 8 gives 4.
    const double lineScale = std::sqrt(std::abs(placement.a * placement.d - placement.b * placement.c));
    geom::Point pen;
    for (std::size_t index = 0; index < commands.size(); ++index) {
        std::visit(Overloaded{
                       [&](const Graphics::BeginFill& begin) {
                           // Only gradient and bitmap fills have a matrix. It is placed and then
                           // mapped by the part that holds the centre of the fill's outline, so
                           // the whole fill moves as one piece.
                           const auto fillMatrix = [&](const geom::Matrix& matrix) {
                               return matrix.concatenated(placement).concatenated(
                                   partMatrix(fillCenter(commands, index, placement)));
                           };
                           if (const auto* solid = std::get_if<display::SolidFill>(&begin.fill)) {
                               target.beginFill(solid->color, solid->alpha);
                           } else if (const auto* gradient = std::get_if<display::GradientFill>(&begin.fill)) {
                               // Copied so that the source drawing keeps its gradient.
                               display::Gradient mapped = gradient->gradient;
                               mapped.matrix = fillMatrix(mapped.matrix);
                               target.beginGradientFill(mapped);
                           } else {
                               const auto& bitmap = std::get<display::BitmapFill>(begin.fill);
                               target.beginBitmapFill(bitmap.bitmapData, fillMatrix(bitmap.matrix), bitmap.repeat,
                                                      bitmap.smoothing);
                           }
                       },
                       [&](const Graphics::EndFill&) { target.endFill(); },
                       [&](const Graphics::SetLineStyle& line) {
                           if (!line.style) {
                               target.lineStyle();
                               return;
                           }
                           display::LineStyle style = *line.style;
                           // Only lines in Normal scale mode thicken with the placement.
                           if (style.scaleMode == display::LineScaleMode::Normal) style.thickness *= lineScale;
                           target.lineStyle(style);
                       },
                       [&](const Graphics::MoveTo& move) {
                           // The pen keeps the placed point, not the mapped one, because later
                           // crossings are found in sprite coordinates.
                           pen = placement.transformPoint(move.point);
                           const geom::Point mapped = mapPoint(pen);
                           target.moveTo(mapped.x, mapped.y);
                       },
                       [&](const Graphics::LineTo& line) {
                           const geom::Point end = placement.transformPoint(line.point);
                           std::vector<double> cuts;
                           addLineCrossings(pen.x, end.x, horizontal_.lines(), cuts);
                           addLineCrossings(pen.y, end.y, vertical_.lines(), cuts);
                           // Sorting cuts from both axes together keeps the points in order along
                           // the segment; each cut lies on a grid line, where neighbouring parts
                           // agree.
                           for (const double cut : sortedUnique(cuts)) {
                               const geom::Point mapped = mapPoint(between(pen, end, cut));
                               target.lineTo(mapped.x, mapped.y);
                           }
                           const geom::Point mapped = mapPoint(end);
                           target.lineTo(mapped.x, mapped.y);
                           pen = end;
                       },
                       [&](const Graphics::CurveTo& curve) {
                           const Quadratic placed{pen, placement.transformPoint(curve.control),
                                                  placement.transformPoint(curve.anchor)};
                           std::vector<double> cuts;
                           addCurveCrossings(placed.start.x, placed.control.x, placed.end.x, horizontal_.lines(), cuts);
                           addCurveCrossings(placed.start.y, placed.control.y, placed.end.y, vertical_.lines(), cuts);
                           for (const Quadratic& piece : splitCurve(placed, sortedUnique(cuts))) {
                               const geom::Point control =
                                   partMatrix(curvePoint(piece, 0.5)).transformPoint(piece.control);
                               const geom::Point end = mapPoint(piece.end);
                               target.curveTo(control.x, control.y, end.x, end.y);
                           }
                           pen = placed.end;
                       },
                   },
                   commands[index]);
    }
}

}  // namespace view::render
