#pragma once

#include <algorithm>

#include "kit/view/geom/Point.h"

namespace view::geom {

// An axis-aligned rectangle; a width or height of 0 or less makes it empty.
struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }

    bool contains(double pointX, double pointY) const {
        return pointX >= x && pointX < right() && pointY >= y && pointY < bottom();
    }

    bool intersects(const Rectangle& other) const {
        return !isEmpty() && !other.isEmpty() && other.x < right() && x < other.right() && other.y < bottom() &&
               y < other.bottom();
    }

    // What the two have in common; empty (all zero) where they do not meet.
    Rectangle intersected(const Rectangle& other) const {
        const double left = std::max(x, other.x);
        const double top = std::max(y, other.y);
        const double rightEdge = std::min(right(), other.right());
        const double bottomEdge = std::min(bottom(), other.bottom());
        if (rightEdge <= left || bottomEdge <= top) return {};
        return {left, top, rightEdge - left, bottomEdge - top};
    }

    // The smallest rectangle holding both; an empty rectangle adds nothing.
    Rectangle united(const Rectangle& other) const {
        if (isEmpty()) return other;
        if (other.isEmpty()) return *this;
        const double left = std::min(x, other.x);
        const double top = std::min(y, other.y);
        return {left, top, std::max(right(), other.right()) - left, std::max(bottom(), other.bottom()) - top};
    }

    // Grows the rectangle to hold a point (an empty-and-unset rectangle starts at the point).
    friend bool operator==(const Rectangle&, const Rectangle&) = default;
};

}  // namespace view::geom
