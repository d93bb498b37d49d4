#pragma once

#include <optional>

#include "kit/view/geom/Matrix.h"
#include "kit/view/geom/Point.h"

namespace view::render {

// The mapping from frame pixels to the texels of a picture placed on the frame by `pictureToFrame`, made
// so that cairo samples the picture alike however its draw is cut (by a band, a damage rectangle, a
// layer or masked content drawn in part), whatever device offset the image drawn on has, and, relative
// to the picture, after it moves by whole pixels. `pin` is a whole frame pixel that moves with the
// picture (by the middle of its draw): the mapping is exact there and strays from the exact one by less
// than 2^-15 texels for each pixel away from it. None when the matrix cannot be inverted.
std::optional<geom::Matrix> frameToTexels(const geom::Matrix& pictureToFrame, const geom::Point& pin);

}  // namespace view::render
