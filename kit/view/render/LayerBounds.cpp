#include "kit/view/render/LayerBounds.h"

namespace view::render {

geom::Rectangle layerContentBounds(const display::DisplayObject& object, const geom::Matrix& matrix,
                                   const FilterSpace& space) {
    geom::Rectangle bounds = object.boundsThrough(matrix);
    for (const auto& child : object.displayedChildren()) {
        if (!child->visible() || child->isMask()) continue;
        const geom::Rectangle childBounds = layerContentBounds(*child, child->matrix().concatenated(matrix), space);
        bounds = bounds.united(grown(childBounds, filterMargins(child->filters(), space)));
    }
    return bounds;
}

}  // namespace view::render
