#pragma once

#include "kit/view/geom/Rectangle.h"
#include "kit/view/render/Renderer.h"

namespace view::render {

// Where masked content can show, in whole frame pixels: where the content paints, where the mask
// covers and what is visible, cut to one another. Empty when they do not meet.
geom::Rectangle maskedRegion(const MaskSetup& setup, const geom::Rectangle& visible);

// What a mask's coverage is drawn over, in whole frame pixels. A coverage that other objects may share
// spans all of the mask that is visible, so each of them finds its part in it; one for a single use
// spans only where its content can show.
geom::Rectangle coverageRegion(const MaskSetup& setup, const geom::Rectangle& visible);

}  // namespace view::render
