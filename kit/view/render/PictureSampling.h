#pragma once

#include <cairo.h>

#include <optional>

#include "kit/view/display/GraphicsStyles.h"
#include "kit/view/geom/Matrix.h"
#include "kit/view/geom/Point.h"

namespace view::render {

// How cairo is to sample a picture: the mapping from frame pixels to its texels, and the filter.
struct PictureSampling {
    geom::Matrix frameToTexels;
    cairo_filter_t filter = CAIRO_FILTER_NEAREST;
};

// The sampling of a picture placed on the frame by `pictureToFrame`, made so that cairo samples it alike
// however its draw is cut (by a band, a damage rectangle, a layer or masked content drawn in part),
// whatever device offset the image drawn on has, and, relative to the picture, after it moves by whole
// pixels. `pin` is a whole frame pixel that moves with the picture (by the middle of its draw): the
// mapping is exact there and strays from the exact one by less than 2^-15 texels for each pixel away
// from it. None when the matrix cannot be inverted.
std::optional<PictureSampling> pictureSampling(const geom::Matrix& pictureToFrame, const geom::Point& pin,
                                               display::Smoothing smoothing);

}  // namespace view::render
