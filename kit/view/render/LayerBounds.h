#pragma once

#include "kit/view/display/DisplayObject.h"
#include "kit/view/render/FilterGeometry.h"

namespace view::render {

// Where an object and what it shows paint, in the coordinates `matrix` maps the object into: its own
// bounds united with those of its children grown by the children's filters (its own filters not
// included).
geom::Rectangle layerContentBounds(const display::DisplayObject& object, const geom::Matrix& matrix,
                                   const FilterSpace& space);

}  // namespace view::render
