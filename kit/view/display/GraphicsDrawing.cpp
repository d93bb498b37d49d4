/*
 * Builds the fill and stroke items of a drawing from replayed calls, and measures outlines. The
 * builder keeps the open fill, the open line style and the pen, and each move, line or curve goes
 * to both open outlines. A stroke flushed while a fill is open waits until that fill is flushed,
 * and is then emitted after it. Outlines made only of moves are dropped. After each flush, an
 * outline restarts with a move to the pen, so later segments continue from the pen's position.
 */
#include "kit/view/display/GraphicsDrawing.h"

#include <algorithm>
#include <limits>

namespace view::display {

namespace {

bool drawsAnything(const PathOutline& outline) {
    return std::any_of(outline.segments.begin(), outline.segments.end(),
                       [](const PathSegment& segment) { return segment.kind != PathSegment::Kind::Move; });
}

void appendMove(PathOutline& outline, geom::Point point) {
    // Consecutive moves collapse into one that keeps the last point: a move to (1,1) followed by a
    // move to (5,5) leaves one move to (5,5).
    if (!outline.segments.empty() && outline.segments.back().kind == PathSegment::Kind::Move) {
        outline.segments.back().point = point;
        return;
    }
    outline.segments.push_back({PathSegment::Kind::Move, {}, point});
}

// The edges start at plus and minus infinity, so the first point sets all four. empty_ separates
// "no points" from a zero-size rectangle.
class BoundsAccumulator {
public:
    void add(geom::Point point) {
        left_ = std::min(left_, point.x);
        right_ = std::max(right_, point.x);
        top_ = std::min(top_, point.y);
        bottom_ = std::max(bottom_, point.y);
        empty_ = false;
    }
    std::optional<geom::Rectangle> result() const {
        if (empty_) return std::nullopt;
        return geom::Rectangle{left_, top_, right_ - left_, bottom_ - top_};
    }

private:
    double left_ = std::numeric_limits<double>::infinity();
    double top_ = std::numeric_limits<double>::infinity();
    double right_ = -std::numeric_limits<double>::infinity();
    double bottom_ = -std::numeric_limits<double>::infinity();
    bool empty_ = true;
};

// The parameter in (0, 1) where one coordinate of a quadratic curve turns, if it does.
std::optional<double> turningParameter(double start, double control, double end) {
    // A zero denominator means that coordinate runs linearly. For example, a start of 0, a control
    // of 10 and an end of 0 give 10/20 = 0.5, which is the point at 5.
    const double denominator = start - 2 * control + end;
    if (denominator == 0) return std::nullopt;
    const double parameter = (start - control) / denominator;
    // The ends of the curve are excluded because the caller adds them anyway.
    if (parameter <= 0 || parameter >= 1) return std::nullopt;
    return parameter;
}

geom::Point quadraticPoint(geom::Point start, geom::Point control, geom::Point end, double parameter) {
    const double rest = 1 - parameter;
    return {rest * rest * start.x + 2 * rest * parameter * control.x + parameter * parameter * end.x,
            rest * rest * start.y + 2 * rest * parameter * control.y + parameter * parameter * end.y};
}

}  // namespace

std::optional<geom::Rectangle> PathOutline::bounds() const {
    BoundsAccumulator accumulator;
    geom::Point current;
    for (const PathSegment& segment : segments) {
        // Moves add no point, so a trailing move does not widen the bounds. A line or curve adds
        // both its start and its end.
        if (segment.kind != PathSegment::Kind::Move) accumulator.add(current);
        if (segment.kind == PathSegment::Kind::Curve) {
            for (auto parameter : {turningParameter(current.x, segment.control.x, segment.point.x),
                                   turningParameter(current.y, segment.control.y, segment.point.y)}) {
                if (parameter) accumulator.add(quadraticPoint(current, segment.control, segment.point, *parameter));
            }
        }
        if (segment.kind != PathSegment::Kind::Move) accumulator.add(segment.point);
        current = segment.point;
    }
    return accumulator.result();
}

void GraphicsDrawingBuilder::beginFill(const FillStyle& fill) {
    // The previous fill and stroke are flushed first, so they are emitted before the new fill.
    flushFill();
    flushStroke();
    // Strokes from here on belong to the new fill and are painted over it.
    fill_ = FillItem{fill, {}};
    appendMove(fill_->outline, pen_);
}

void GraphicsDrawingBuilder::endFill() {
    // flushFill also flushes the stroke, so the strokes drawn inside the fill are emitted after
    // it. Later segments are then stroked outside any fill.
    flushFill();
    fill_.reset();
}

void GraphicsDrawingBuilder::lineStyle(const std::optional<LineStyle>& style) {
    // The open stroke is flushed first, so the segments drawn so far keep the old style. The new
    // outline starts at the pen.
    flushStroke();
    if (!style) {
        stroke_.reset();
        return;
    }
    stroke_ = StrokeItem{*style, {}};
    appendMove(stroke_->outline, pen_);
}

void GraphicsDrawingBuilder::moveTo(geom::Point point) {
    pen_ = point;
    if (fill_) appendMove(fill_->outline, point);
    if (stroke_) appendMove(stroke_->outline, point);
}

void GraphicsDrawingBuilder::lineTo(geom::Point point) {
    pen_ = point;
    const PathSegment segment{PathSegment::Kind::Line, {}, point};
    if (fill_) fill_->outline.segments.push_back(segment);
    if (stroke_) stroke_->outline.segments.push_back(segment);
}

void GraphicsDrawingBuilder::curveTo(geom::Point control, geom::Point anchor) {
    pen_ = anchor;
    const PathSegment segment{PathSegment::Kind::Curve, control, anchor};
    if (fill_) fill_->outline.segments.push_back(segment);
    if (stroke_) stroke_->outline.segments.push_back(segment);
}

GraphicsDrawing GraphicsDrawingBuilder::finish() {
    flushFill();
    // The fill is reset before the last flushStroke, so that stroke goes straight into the items.
    // The drawing is moved out, so a builder gives one result.
    fill_.reset();
    flushStroke();
    return std::move(drawing_);
}

void GraphicsDrawingBuilder::flushFill() {
    if (!fill_) return;
    // The stroke is flushed first, so its segments so far are painted over this fill.
    flushStroke();
    if (drawsAnything(fill_->outline)) drawing_.items.emplace_back(*fill_);
    for (StrokeItem& stroke : strokesInFill_) drawing_.items.emplace_back(std::move(stroke));
    strokesInFill_.clear();
    fill_->outline.segments.clear();
    // The fill stays open with a fresh outline; only endFill, finish and beginFill close or
    // replace it.
    appendMove(fill_->outline, pen_);
}

void GraphicsDrawingBuilder::flushStroke() {
    if (!stroke_) return;
    if (drawsAnything(stroke_->outline)) {
        if (fill_)
            strokesInFill_.push_back(*stroke_);
        else
            drawing_.items.emplace_back(*stroke_);
    }
    stroke_->outline.segments.clear();
    appendMove(stroke_->outline, pen_);
}

}  // namespace view::display
