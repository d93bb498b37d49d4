#pragma once

#include "kit/view/display/GraphicsDrawing.h"
#include "kit/view/geom/Point.h"

namespace view::display {

// Whether the point lies inside the outline filled by the even-odd rule, every sub-path closed back to
// its start; a point on an edge counts as inside. Curves are followed as lines that stay within a
// hundredth of a unit of them, far finer than a pointer can tell apart at any usual scale.
bool outlineContains(const PathOutline& outline, geom::Point point);

}  // namespace view::display
