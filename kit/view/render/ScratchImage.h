#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "kit/view/render/CairoHandles.h"

namespace view::render {

// Pixels used again from one image to the next: each image asked for lies over the same memory, which
// grows to the largest asked for and is never cleared, so an image starts with whatever the last held.
class ScratchImage {
public:
    // An ARGB32 image of the size and device offset of `like` (an ARGB32 image surface); null when it
    // cannot be made. Its pixels are good until the next call.
    SurfaceHandle imageLike(cairo_surface_t* like);

private:
    std::vector<std::uint32_t> pixels_;
};

}  // namespace view::render
