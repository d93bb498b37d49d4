#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "kit/view/display/GraphicsStyles.h"
#include "kit/view/geom/Point.h"
#include "kit/view/geom/Rectangle.h"

namespace view::display {

// One step of an outline: a move starts a new sub-path; a curve is quadratic.
struct PathSegment {
    enum class Kind { Move, Line, Curve };
    Kind kind = Kind::Move;
    geom::Point control;  // curves only
    geom::Point point;
};

struct PathOutline {
    std::vector<PathSegment> segments;
    bool isEmpty() const { return segments.empty(); }
    // The exact bounds of the outline, curves by their extremes; none when it draws nothing. A straight
    // line gives a rectangle of zero width or height.
    std::optional<geom::Rectangle> bounds() const;
};

struct FillItem {
    FillStyle fill;
    PathOutline outline;  // every sub-path is closed when filled
};

struct StrokeItem {
    LineStyle style;
    PathOutline outline;
};

using DrawingItem = std::variant<FillItem, StrokeItem>;

// A drawing as the painter sees it: fills and strokes in paint order. The strokes drawn while a fill is
// open are painted over that fill, as the authoring tool shows them.
struct GraphicsDrawing {
    std::vector<DrawingItem> items;
};

// Collects drawing calls into the items of a drawing.
class GraphicsDrawingBuilder {
public:
    void beginFill(const FillStyle& fill);
    void endFill();
    void lineStyle(const std::optional<LineStyle>& style);
    void moveTo(geom::Point point);
    void lineTo(geom::Point point);
    void curveTo(geom::Point control, geom::Point anchor);
    GraphicsDrawing finish();

private:
    void flushFill();
    void flushStroke();

    GraphicsDrawing drawing_;
    std::optional<FillItem> fill_;
    std::optional<StrokeItem> stroke_;
    std::vector<StrokeItem> strokesInFill_;
    geom::Point pen_;
};

}  // namespace view::display
