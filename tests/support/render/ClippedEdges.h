#pragma once

namespace view::render::testing {

// Cairo does not draw the pixels inside a clip exactly as it draws them unclipped: it cuts outlines
// to the clip before it rasterizes them (an antialiased edge beside the clip moves by a level) and
// fits gradients to the clipped extents; filters amplify such differences. A frame drawn in damaged
// parts or bands may differ from the same frame drawn whole by this much per channel. Over a few
// hundred random frames the worst seen was 14 levels; a missed or wrongly culled object differs by far
// more.
constexpr int CLIPPED_EDGE_TOLERANCE = 16;

}  // namespace view::render::testing
