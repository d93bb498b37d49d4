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

// What an image of masked content is drawn over, in whole frame pixels, given `region` (where the
// content can show, cut to what is drawn), the visible area and `drawn`, the part of it being drawn:
// the region, grown to hold all that is drawn of the content's gradient and picture draws when any of
// them reaches the region, and started at the visible area's corner for content that needs that.
geom::Rectangle contentImageRegion(const MaskSetup& setup, const geom::Rectangle& region,
                                   const geom::Rectangle& visible, const geom::Rectangle& drawn);

// Whether the content's gradient and picture draws that reach `region` (given as for
// contentImageRegion) lie inside it, so that the content drawn cut to the region samples them as it
// would in an image of its own.
bool patternsStayInRegion(const MaskSetup& setup, const geom::Rectangle& region, const geom::Rectangle& drawn);

}  // namespace view::render
