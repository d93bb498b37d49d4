/*
 * Passes each read or write through to the display object when it still exists. Reads fall back to
 * identity values, and writes are dropped, once the object is gone.
 */
#include "kit/view/geom/Transform.h"

#include "kit/view/display/DisplayObject.h"

namespace view::geom {

Matrix Transform::matrix() const {
    // Locking on every call, rather than holding the object, lets it be destroyed while this
    // transform lives on.
    const auto object = displayObject_.lock();
    return object ? object->matrix() : Matrix{};
}

void Transform::setMatrix(const Matrix& matrix) {
    if (const auto object = displayObject_.lock()) object->setMatrix(matrix);
}

ColorTransform Transform::colorTransform() const {
    const auto object = displayObject_.lock();
    return object ? object->colorTransform() : ColorTransform{};
}

void Transform::setColorTransform(const ColorTransform& colorTransform) {
    if (const auto object = displayObject_.lock()) object->setColorTransform(colorTransform);
}

Matrix Transform::concatenatedMatrix() const {
    const auto object = displayObject_.lock();
    return object ? object->concatenatedMatrix() : Matrix{};
}

ColorTransform Transform::concatenatedColorTransform() const {
    const auto object = displayObject_.lock();
    return object ? object->concatenatedColorTransform() : ColorTransform{};
}

}  // namespace view::geom
