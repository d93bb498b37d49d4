#pragma once

#include "kit/view/geom/Point.h"
#include "kit/view/geom/Rectangle.h"

namespace view::geom {

// A 2D affine transform:  x' = a*x + c*y + tx,  y' = b*x + d*y + ty.
struct Matrix {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    static Matrix identity() { return {}; }

    // This transform followed by `after` (applies this one first).
    Matrix concatenated(const Matrix& after) const {
        return {a * after.a + b * after.c,
                a * after.b + b * after.d,
                c * after.a + d * after.c,
                c * after.b + d * after.d,
                tx * after.a + ty * after.c + after.tx,
                tx * after.b + ty * after.d + after.ty};
    }
    void concat(const Matrix& after) { *this = concatenated(after); }

    // The inverse; a singular matrix inverts to one that maps everything to the negated translation.
    Matrix inverted() const;
    void invert() { *this = inverted(); }

    Point transformPoint(Point point) const {
        return {a * point.x + c * point.y + tx, b * point.x + d * point.y + ty};
    }
    Point deltaTransformPoint(Point point) const { return {a * point.x + c * point.y, b * point.x + d * point.y}; }
    // The bounds of a transformed rectangle.
    Rectangle transformRectangle(const Rectangle& rectangle) const;

    void translate(double dx, double dy) {
        tx += dx;
        ty += dy;
    }
    void scale(double sx, double sy) { concat({sx, 0, 0, sy, 0, 0}); }
    void rotate(double radians);

    // The gradient box: the authoring tool's unit gradient square of 1638.4 pixels mapped onto a box of
    // this size, rotated about its centre and moved to (tx, ty).
    static Matrix gradientBox(double width, double height, double rotation = 0, double tx = 0, double ty = 0);

    friend bool operator==(const Matrix&, const Matrix&) = default;
};

}  // namespace view::geom
