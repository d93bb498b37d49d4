/*
 * Tests the affine Matrix (concatenation order, inversion including the singular case, rotation,
 * delta transforms, gradient boxes and rectangle bounds) and Transform. Transform is a handle on a
 * display object's matrix and color transform: its getters return copies, its setters write back
 * to the object, and it has no effect once the object is gone. The Matrix fields a, b, c, d, tx
 * and ty are compared with a tolerance where trigonometry or division leaves rounding error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "kit/view/display/Shape.h"
#include "kit/view/geom/Matrix.h"
#include "kit/view/geom/Transform.h"

namespace view::geom {
namespace {

void expectMatrixNear(const Matrix& actual, const Matrix& expected) {
    EXPECT_NEAR(actual.a, expected.a, 1e-12);
    EXPECT_NEAR(actual.b, expected.b, 1e-12);
    EXPECT_NEAR(actual.c, expected.c, 1e-12);
    EXPECT_NEAR(actual.d, expected.d, 1e-12);
    EXPECT_NEAR(actual.tx, expected.tx, 1e-12);
    EXPECT_NEAR(actual.ty, expected.ty, 1e-12);
}

TEST(MatrixTest, ConcatenatedAppliesTheReceiverFirst) {
    const Matrix scale{2, 0, 0, 3, 0, 0};
    const Matrix move{1, 0, 0, 1, 10, 20};
    // The receiver is applied first: (1,1) is scaled to (2,3) and then moved to (12,23). In the
    // reverse order, (1,1) is moved to (11,21) and then scaled to (22,63).
    EXPECT_EQ(scale.concatenated(move).transformPoint({1, 1}), (Point{12, 23}));
    EXPECT_EQ(move.concatenated(scale).transformPoint({1, 1}), (Point{22, 63}));
}

TEST(MatrixTest, InverseUndoesAnAffineTransform) {
    // The determinant is 2·3 − 0.5·(−1) = 6.5, so the matrix is invertible.
    Matrix matrix{2, 0.5, -1, 3, 7, -4};
    const Point point{3, -8};
    const Point mapped = matrix.transformPoint(point);
    const Point back = matrix.inverted().transformPoint(mapped);
    EXPECT_NEAR(back.x, point.x, 1e-12);
    EXPECT_NEAR(back.y, point.y, 1e-12);
    // Concatenating a matrix with its inverse gives the default Matrix{}, which is the identity.
    expectMatrixNear(matrix.concatenated(matrix.inverted()), Matrix{});
}

TEST(MatrixTest, SingularMatrixInvertsToTheNegatedTranslation) {
    // With a zero determinant, the linear part stays zero and only the translation is negated.
    EXPECT_EQ((Matrix{0, 0, 0, 0, 5, 6}).inverted(), (Matrix{0, 0, 0, 0, -5, -6}));
}

TEST(MatrixTest, RotationAndDeltaTransformIgnoreTranslationWhereTheyShould) {
    Matrix matrix;
    // A quarter turn and then a translation by 10 maps (1,0) to (0,1) and then to (10,1). The
    // delta transform ignores the translation and gives (0,1).
    matrix.rotate(std::numbers::pi / 2);
    matrix.translate(10, 0);
    const Point rotated = matrix.transformPoint({1, 0});
    EXPECT_NEAR(rotated.x, 10, 1e-12);
    EXPECT_NEAR(rotated.y, 1, 1e-12);
    const Point delta = matrix.deltaTransformPoint({1, 0});
    EXPECT_NEAR(delta.x, 0, 1e-12);
    EXPECT_NEAR(delta.y, 1, 1e-12);
}

TEST(MatrixTest, GradientBoxMapsTheUnitSquareOntoTheBox) {
    // The unit gradient square runs from -819.2 to 819.2 on both axes.
    const Matrix box = Matrix::gradientBox(200, 100, 0, 10, 20);
    // The scale is size/1638.4, the width of the unit square. The translation is the box centre:
    // 10 + 200/2 = 110 and 20 + 100/2 = 70.
    expectMatrixNear(box, Matrix{200 / 1638.4, 0, 0, 100 / 1638.4, 110, 70});
    const Point corner = box.transformPoint({-819.2, -819.2});
    EXPECT_NEAR(corner.x, 10, 1e-9);
    EXPECT_NEAR(corner.y, 20, 1e-9);

    // With x and y left at their defaults, (819.2,0) is scaled to (50,0), turned to (0,50) and
    // moved by the centre (50,50) to (50,100).
    const Matrix turned = Matrix::gradientBox(100, 100, std::numbers::pi / 2);
    const Point right = turned.transformPoint({819.2, 0});
    EXPECT_NEAR(right.x, 50, 1e-9);
    EXPECT_NEAR(right.y, 100, 1e-9);
}

TEST(MatrixTest, TransformRectangleGivesTheBoundsOfTheTurnedCorners) {
    Matrix matrix;
    matrix.rotate(std::numbers::pi / 4);
    // The corners turn to (0,0), (7.07,7.07), (−7.07,7.07) and (0,14.14), so the bounds start at x
    // = −7.07 and are 14.14 wide and 14.14 high.
    const Rectangle bounds = matrix.transformRectangle({0, 0, 10, 10});
    EXPECT_NEAR(bounds.x, -10 / std::sqrt(2), 1e-9);
    EXPECT_NEAR(bounds.y, 0, 1e-9);
    EXPECT_NEAR(bounds.width, 20 / std::sqrt(2), 1e-9);
    EXPECT_NEAR(bounds.height, 20 / std::sqrt(2), 1e-9);
}

TEST(TransformTest, ReadsCopiesAndAppliesWhatIsSet) {
    const auto shape = display::Shape::create();
    // transform() gives a Transform tied to the shape. Its matrix() returns a copy.
    Transform transform = shape->transform();

    Matrix copy = transform.matrix();
    copy.tx = 50;
    EXPECT_EQ(shape->x(), 0) << "changing a copy leaves the object alone";

    transform.setMatrix(copy);
    // setMatrix writes the copy back, and x() reflects its tx.
    EXPECT_EQ(shape->x(), 50);
    ColorTransform tint;
    tint.redMultiplier = 0.5;
    transform.setColorTransform(tint);
    EXPECT_EQ(shape->colorTransform().redMultiplier, 0.5);

    const auto other = display::Shape::create();
    // Assigning one shape's transform to another copies both the matrix and the color transform.
    other->setTransform(shape->transform());
    EXPECT_EQ(other->matrix(), shape->matrix());
    EXPECT_EQ(other->colorTransform(), shape->colorTransform());
}

// A Transform does not keep its object alive: after the shape is released it reads as identity and
// drops writes.
TEST(TransformTest, OutlivedObjectReadsIdentityAndIgnoresChanges) {
    auto shape = display::Shape::create();
    shape->setX(5);
    Transform transform = shape->transform();
    shape.reset();
    EXPECT_EQ(transform.matrix(), Matrix{});
    transform.setMatrix({2, 0, 0, 2, 1, 1});
    EXPECT_EQ(transform.matrix(), Matrix{});
}

}  // namespace
}  // namespace view::geom
