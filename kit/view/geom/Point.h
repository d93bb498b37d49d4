/*
 * Defines a 2D point that can report its distance from the origin.
 */
#pragma once

#include <cmath>

namespace view::geom {

struct Point {
    double x = 0;
    double y = 0;

    double length() const { return std::hypot(x, y); }
    friend bool operator==(const Point&, const Point&) = default;
};

}  // namespace view::geom
