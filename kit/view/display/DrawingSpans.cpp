/*
 * Measures a drawing's edges as a cost for a scanline rasterizer: spansOf walks each fill and
 * stroke outline, counting edges and summing their horizontal and vertical extents, plus the
 * stroke thickness carried by each stroke edge. rowsUnder then turns these totals into the rows
 * crossed under a matrix's b and d.
 */
#include "kit/view/display/DrawingSpans.h"

#include <cmath>

namespace view::display {

namespace {

// One edge, plus its extents along x and y.
void addEdge(EdgeSpans& spans, geom::Point from, geom::Point to) {
    ++spans.edges;
    spans.across += std::abs(to.x - from.x);
    spans.down += std::abs(to.y - from.y);
}

// Adds the outline's edges; a closed outline gains the edge from each sub-path's end back to its start.
enum class Closing { Open, Closed };
// The pen and the sub-path start begin as default points, so a line before any move runs from
// there. A closed triangle move (0,0), line (10,0), line (0,10) gains the edge back to (0,0): 3
// edges, across 20, down 20.
void addOutline(EdgeSpans& spans, const PathOutline& outline, Closing closing) {
    geom::Point start;
    geom::Point pen;
    const auto close = [&] {
        if (closing == Closing::Closed && (pen.x != start.x || pen.y != start.y)) addEdge(spans, pen, start);
    };
    for (const PathSegment& segment : outline.segments) {
        switch (segment.kind) {
            case PathSegment::Kind::Move:
                // A move first closes the sub-path that came before it; the move itself adds no
                // edge.
                close();
                start = segment.point;
                break;
            case PathSegment::Kind::Line:
                addEdge(spans, pen, segment.point);
                break;
            case PathSegment::Kind::Curve:
                // A curve is counted by its control polygon, which bounds it.
                addEdge(spans, pen, segment.control);
                addEdge(spans, segment.control, segment.point);
                break;
        }
        // Every kind, a move included, leaves the pen at its point.
        pen = segment.point;
    }
    close();
}

}  // namespace

double DrawingSpans::rowsUnder(double b, double d) const {
    const double scale = std::abs(b) + std::abs(d);
    // Stroke edges count twice (both sides of the line) and add one more row each. Unscaled
    // thickness counts at the matrix scale and at one pixel: thickness 3, b = 0 and d = 2 gives 3
    // * (1 + 2) = 9.
    return fills.rowsUnder(b, d) + 2 * strokes.rowsUnder(b, d) + double(strokes.edges) + scaledThickness * scale +
           unscaledThickness * (1 + scale);
}

DrawingSpans spansOf(const GraphicsDrawing& drawing) {
    DrawingSpans spans;
    for (const DrawingItem& item : drawing.items) {
        if (const auto* fill = std::get_if<FillItem>(&item)) {
            addOutline(spans.fills, fill->outline, Closing::Closed);
            continue;
        }
        const auto& stroke = std::get<StrokeItem>(item);
        const std::int64_t edgesBefore = spans.strokes.edges;
        addOutline(spans.strokes, stroke.outline, Closing::Open);
        // Thickness per edge: a stroke that added 4 edges at thickness 2 adds 8.
        const double thickness = double(spans.strokes.edges - edgesBefore) * stroke.style.thickness;
        if (stroke.style.scaleMode == LineScaleMode::Normal)
            spans.scaledThickness += thickness;
        else
            spans.unscaledThickness += thickness;
    }
    return spans;
}

}  // namespace view::display
