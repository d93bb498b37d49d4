#pragma once

#include <cstddef>
#include <vector>

#include "kit/view/render/DrawnObject.h"
#include "kit/view/render/PixelRectangle.h"

namespace view::render {

// How finely the damage of a frame is cut for threads: about `bands` bands over all of it, each
// rectangle getting its share by area, none thinner than `thinnestBand` rows.
struct BandCutting {
    std::size_t bands = 1;
    int thinnestBand = 1;
};

// The damage rectangles cut into horizontal bands that together cover exactly what they covered,
// heaviest first: a band weighs its own pixels (the background) and the pixels that the objects
// recorded in `drawn` paint inside it. Threads taking bands in this order from one queue end together,
// the light bands filling in last.
std::vector<PixelRectangle> planBands(const std::vector<PixelRectangle>& damage, const BandCutting& cutting,
                                      const DrawnObject& drawn);

}  // namespace view::render
