#pragma once

#include <cmath>
#include <cstdint>

#include "kit/view/display/GraphicsDrawing.h"

namespace view::display {

// How far the edges of a drawing run, summed in its own coordinates: what a scanline rasterizer's work
// on it follows, since it steps each edge over every row the edge crosses. Under a matrix
// [a c; b d] an edge that runs (dx, dy) crosses at most |b||dx| + |d||dy| rows.
struct EdgeSpans {
    std::int64_t edges = 0;
    double across = 0;  // the sum of |dx|
    double down = 0;    // the sum of |dy|

    double rowsUnder(double b, double d) const { return std::abs(b) * across + std::abs(d) * down; }
};

// The edges of a drawing's fills and strokes. A fill's sub-paths count the edge that closes them; a
// curve counts as the two legs of its control polygon, which holds the curve. A stroke is painted as
// an outline on both sides of its path, so each of its edges also spans the line's thickness: the
// thickness of lines that scale with the drawing, and of those that do not (counted both at the
// drawing's scale and at one pixel, whichever way the frame scales them).
struct DrawingSpans {
    EdgeSpans fills;
    EdgeSpans strokes;
    double scaledThickness = 0;    // summed over stroke edges
    double unscaledThickness = 0;  // summed over stroke edges

    // The edges the rasterizer steps, and how many frame rows they cross in all under a matrix whose
    // rows come out as b * x + d * y.
    std::int64_t edges() const { return fills.edges + 2 * strokes.edges; }
    double rowsUnder(double b, double d) const;
};

DrawingSpans spansOf(const GraphicsDrawing& drawing);

}  // namespace view::display
