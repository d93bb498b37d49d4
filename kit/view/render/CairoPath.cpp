/*
 * Replays a path outline into cairo's current path as move, line and curve calls. It tracks the
 * last point, which the curve conversion needs, and the start of each sub-path, so that a sub-path
 * can be closed when it returns to its start.
 */
#include "kit/view/render/CairoPath.h"

namespace view::render {

void appendOutline(cairo_t* context, const display::PathOutline& outline, OutlineClosing closing) {
    using Kind = display::PathSegment::Kind;
    // Starts at (0, 0), so a curve before any move is converted as if it began there.
    geom::Point current;
    geom::Point subPathStart;
    bool subPathDraws = false;
    const auto closeIfEndsMeet = [&] {
        // Needs an exact match between the last point and the start, and at least one line or
        // curve; a lone move never closes.
        if (closing == OutlineClosing::WhereEndsMeet && subPathDraws && current == subPathStart)
            cairo_close_path(context);
    };
    for (const display::PathSegment& segment : outline.segments) {
        if (segment.kind == Kind::Move) {
            // The sub-path that is ending is checked before the start point is replaced.
            closeIfEndsMeet();
            subPathStart = segment.point;
            subPathDraws = false;
        } else {
            subPathDraws = true;
        }
        switch (segment.kind) {
            case Kind::Move:
                cairo_move_to(context, segment.point.x, segment.point.y);
                break;
            case Kind::Line:
                cairo_line_to(context, segment.point.x, segment.point.y);
                break;
            case Kind::Curve: {
                // A quadratic curve becomes a cubic one by placing each cubic control point two
                // thirds of the way toward the quadratic control. From (0,0) with control (3,0) to
                // (3,3), this gives controls at (2,0) and (3,1).
                constexpr double twoThirds = 2.0 / 3.0;
                const geom::Point& control = segment.control;
                const geom::Point& end = segment.point;
                cairo_curve_to(context, current.x + twoThirds * (control.x - current.x),
                               current.y + twoThirds * (control.y - current.y), end.x + twoThirds * (control.x - end.x),
                               end.y + twoThirds * (control.y - end.y), end.x, end.y);
                break;
            }
        }
        current = segment.point;
    }
    // The last sub-path has no move after it, so it is checked here.
    closeIfEndsMeet();
}

}  // namespace view::render
