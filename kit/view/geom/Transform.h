#pragma once

#include <memory>

#include "kit/view/geom/ColorTransform.h"
#include "kit/view/geom/Matrix.h"

namespace view::display {
class DisplayObject;
}

namespace view::geom {

// The transform of one display object. Reading gives copies of its parts; setting a part applies it
// to the object. A transform whose object is gone reads the identity and ignores changes.
class Transform {
public:
    explicit Transform(std::weak_ptr<display::DisplayObject> displayObject)
        : displayObject_(std::move(displayObject)) {}

    Matrix matrix() const;
    void setMatrix(const Matrix& matrix);
    ColorTransform colorTransform() const;
    void setColorTransform(const ColorTransform& colorTransform);
    // From the object's coordinates to the stage's.
    Matrix concatenatedMatrix() const;
    ColorTransform concatenatedColorTransform() const;

private:
    std::weak_ptr<display::DisplayObject> displayObject_;
};

}  // namespace view::geom
