#pragma once

#include <array>
#include <optional>

#include "kit/view/display/DisplayObject.h"
#include "kit/view/display/Graphics.h"
#include "kit/view/geom/Matrix.h"
#include "kit/view/geom/Rectangle.h"

namespace view::display {
class Sprite;
}

namespace view::render {

// One axis of a scale-9 grid: the content's extent along it is cut at the grid's two lines into a
// start, a centre and an end part. Under the object's scale the outer parts keep their size, the
// centre takes up the rest, and the whole keeps its scaled extent. When the outer parts do not fit,
// they share the extent in proportion and the centre vanishes.
class Scale9Axis {
public:
    Scale9Axis() = default;  // changes nothing
    Scale9Axis(double start, double end, double gridStart, double gridEnd, double scale);

    // Which part a coordinate is in: 0, 1 or 2.
    int part(double coordinate) const;
    // The mapping of the part: coordinate * factor + offset.
    double factor(int part) const { return factors_[part]; }
    double offset(int part) const { return offsets_[part]; }
    double map(double coordinate) const;
    // The grid lines where the mapping bends; coordinates strictly between them are the centre part.
    const std::array<double, 2>& lines() const { return lines_; }

private:
    std::array<double, 2> lines_{0, 0};
    std::array<double, 3> factors_{1, 1, 1};
    std::array<double, 3> offsets_{0, 0, 0};
};

// The scale-9 grid of a sprite, applied to the drawings it stretches: the sprite's own graphics and
// its plain shape children. Content is mapped in the sprite's coordinates, so that the sprite's matrix
// then scales it the way the grid says. Lines and curves that cross a grid line are split there, so
// each piece stays in one part and is mapped exactly. A gradient or bitmap fill is mapped as the part
// that holds the centre of its outline.
class Scale9Grid {
public:
    // None when the sprite has no grid, the grid or the content is empty, or nothing is to be drawn.
    static std::optional<Scale9Grid> of(const display::Sprite& sprite);
    Scale9Grid(const geom::Rectangle& contentBounds, const geom::Rectangle& grid, const geom::Matrix& spriteMatrix);

    // Whether a child of the sprite is drawn through the grid: a visible shape that draws plainly
    // (no mask, blend mode or filters).
    static bool stretches(const display::DisplayObject& child);

    // `source`'s drawing, placed in the sprite's coordinates by `placement`, through the grid.
    void map(const display::Graphics& source, const geom::Matrix& placement, display::Graphics& target) const;

private:
    geom::Point mapPoint(geom::Point point) const;
    // The mapping of the part holding `point`, as a matrix.
    geom::Matrix partMatrix(geom::Point point) const;

    Scale9Axis horizontal_;
    Scale9Axis vertical_;
};

}  // namespace view::render
