/*
 * Defines the affine matrix operations that need more than one line: inversion, rectangle bounds,
 * rotation and the gradient-box constructor.
 */
#include "kit/view/geom/Matrix.h"

#include <algorithm>
#include <cmath>

namespace view::geom {

Matrix Matrix::inverted() const {
    const double determinant = a * d - b * c;
    // With no inverse, the linear part becomes zero, so every point maps to (-tx, -ty).
    if (determinant == 0) return {0, 0, 0, 0, -tx, -ty};
    Matrix inverse{d / determinant, -b / determinant, -c / determinant, a / determinant, 0, 0};
    // The inverse translation is the inverse linear part applied to the negated translation.
    inverse.tx = -(inverse.a * tx + inverse.c * ty);
    inverse.ty = -(inverse.b * tx + inverse.d * ty);
    return inverse;
}

Rectangle Matrix::transformRectangle(const Rectangle& rectangle) const {
    const Point corners[] = {transformPoint({rectangle.left(), rectangle.top()}),
                             transformPoint({rectangle.right(), rectangle.top()}),
                             transformPoint({rectangle.left(), rectangle.bottom()}),
                             transformPoint({rectangle.right(), rectangle.bottom()})};
    // Seeding from the first corner keeps the min and max tied to a real transformed point.
    double left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
    for (const Point& corner : corners) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        top = std::min(top, corner.y);
        bottom = std::max(bottom, corner.y);
    }
    return {left, top, right - left, bottom - top};
}

void Matrix::rotate(double radians) {
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    // Because concat applies its argument after, the rotation happens after the existing
    // transform, about the origin.
    concat({cosine, sine, -sine, cosine, 0, 0});
}

Matrix Matrix::gradientBox(double width, double height, double rotation, double tx, double ty) {
    constexpr double unit = 1638.4;
    Matrix box{width / unit, 0, 0, height / unit, 0, 0};
    // Rotating while tx and ty are still 0 spins the scaled square about its centre; setting the
    // translation afterwards leaves it unrotated.
    box.rotate(rotation);
    // For example, width 200 gives a = 200 / 1638.4 ≈ 0.122 and moves the centre to tx + 100.
    box.tx = tx + width / 2;
    box.ty = ty + height / 2;
    return box;
}

}  // namespace view::geom
