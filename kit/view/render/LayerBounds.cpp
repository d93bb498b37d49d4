#include "kit/view/render/LayerBounds.h"

namespace view::render {

// One walk of the subtree: hidden children and masks count by their plain bounds (as the object's
// bounds hold them), shown ones by their own layer content grown by their filters, which covers their
// plain bounds.
geom::Rectangle layerContentBounds(const display::DisplayObject& object, const geom::Matrix& matrix,
                                   const FilterSpace& space) {
    geom::Rectangle bounds = object.contentBoundsThrough(matrix);
    for (const auto& child : object.displayedChildren()) {
        const geom::Matrix childMatrix = child->matrix().concatenated(matrix);
        if (!child->visible() || child->isMask()) {
            bounds = bounds.united(child->boundsThrough(childMatrix));
            continue;
        }
        const geom::Rectangle childBounds = layerContentBounds(*child, childMatrix, space);
        bounds = bounds.united(grown(childBounds, filterMargins(child->filters(), space)));
    }
    return bounds;
}

}  // namespace view::render
