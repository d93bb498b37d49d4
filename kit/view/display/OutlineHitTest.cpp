#include "kit/view/display/OutlineHitTest.h"

#include <algorithm>
#include <cmath>

namespace view::display {

namespace {

constexpr double FLATNESS = 0.01;
// Enough lines for any curve a drawing holds; a curve longer than this many hundredths of a unit
// bends less than a pointer can see between its lines.
constexpr int MOST_LINES_PER_CURVE = 1024;

// Counts the edges a ray from the point to the right crosses, and notes a point lying on an edge.
class CrossingCounter {
public:
    explicit CrossingCounter(geom::Point point) : point_(point) {}

    void addEdge(geom::Point from, geom::Point to) {
        if (from == to) return;
        if (onEdge_ || liesOn(from, to)) {
            onEdge_ = true;
            return;
        }
        if ((from.y > point_.y) == (to.y > point_.y)) return;
        const double crossingX = from.x + (to.x - from.x) * (point_.y - from.y) / (to.y - from.y);
        if (point_.x < crossingX) ++crossings_;
    }

    bool inside() const { return onEdge_ || crossings_ % 2 == 1; }

private:
    bool liesOn(geom::Point from, geom::Point to) const {
        if (point_.x < std::min(from.x, to.x) || point_.x > std::max(from.x, to.x)) return false;
        if (point_.y < std::min(from.y, to.y) || point_.y > std::max(from.y, to.y)) return false;
        const double cross = (to.x - from.x) * (point_.y - from.y) - (to.y - from.y) * (point_.x - from.x);
        const double length = std::hypot(to.x - from.x, to.y - from.y);
        return std::abs(cross) <= 1e-9 * std::max(length, 1.0);
    }

    geom::Point point_;
    long crossings_ = 0;
    bool onEdge_ = false;
};

// A quadratic curve as lines: the curve departs from the chord of a parameter step h by at most
// |start - 2 control + end| h^2 / 4, which sets the number of steps.
template <typename AddEdge>
void flattenCurve(geom::Point start, geom::Point control, geom::Point end, AddEdge addEdge) {
    const double bendX = start.x - 2 * control.x + end.x;
    const double bendY = start.y - 2 * control.y + end.y;
    const double bend = std::hypot(bendX, bendY);
    const double wanted = std::ceil(std::sqrt(bend / (4 * FLATNESS)));
    const int lines = std::isfinite(wanted) ? std::clamp(static_cast<int>(wanted), 1, MOST_LINES_PER_CURVE) : 1;
    geom::Point previous = start;
    for (int step = 1; step <= lines; ++step) {
        const double t = double(step) / lines;
        const double rest = 1 - t;
        const geom::Point next = step == lines
                                     ? end
                                     : geom::Point{rest * rest * start.x + 2 * rest * t * control.x + t * t * end.x,
                                                   rest * rest * start.y + 2 * rest * t * control.y + t * t * end.y};
        addEdge(previous, next);
        previous = next;
    }
}

}  // namespace

bool outlineContains(const PathOutline& outline, geom::Point point) {
    using Kind = PathSegment::Kind;
    CrossingCounter counter(point);
    const auto addEdge = [&counter](geom::Point from, geom::Point to) { counter.addEdge(from, to); };
    geom::Point current;
    geom::Point subPathStart;
    for (const PathSegment& segment : outline.segments) {
        switch (segment.kind) {
            case Kind::Move:
                counter.addEdge(current, subPathStart);
                subPathStart = segment.point;
                break;
            case Kind::Line:
                counter.addEdge(current, segment.point);
                break;
            case Kind::Curve:
                flattenCurve(current, segment.control, segment.point, addEdge);
                break;
        }
        current = segment.point;
    }
    counter.addEdge(current, subPathStart);
    return counter.inside();
}

}  // namespace view::display
