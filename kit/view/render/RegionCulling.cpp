/*
 * Keeps a stack of levels alongside the display-list walk, one level per entered object, each
 * pointing to that object's drawn record (null when unknown). enter looks the object up among its
 * parent's records. firstPainting skips runs of children whose footprint misses the area.
 * passedOver_ counts every object skipped either way.
 */
#include "kit/view/render/RegionCulling.h"

namespace view::render {

bool RegionCulling::enter(const display::DisplayObject& object) {
    const DrawnObject* record = nullptr;
    if (path_.empty()) {
        // The root is matched by identity alone; any other root gets no record and is drawn.
        if (root_.object == &object) record = &root_;
    } else {
        record = find(path_.back(), object);
    }
    path_.push_back({record});
    // An object without a record is assumed to paint.
    const bool paints = !record || intersects(record->footprint, area_);
    if (!paints) ++passedOver_;
    return paints;
}

std::size_t RegionCulling::firstPainting(std::span<const std::shared_ptr<display::DisplayObject>> children,
                                         std::size_t index) {
    Level& level = path_.back();
    // The records are used for skipping only when the child counts match; otherwise nothing is
    // skipped.
    if (!level.record || level.record->children.size() != children.size()) return index;
    const std::vector<DrawnObject>& records = level.record->children;
    // Stops at the first child whose record belongs to another object, so it never judges a child
    // by another object's footprint.
    while (index < children.size() && records[index].object == children[index].get() &&
           !intersects(records[index].footprint, area_)) {
        ++index;
        ++passedOver_;
    }
    // The next find then starts from this child.
    level.nextChild = index;
    return index;
}

// Children are drawn in their order, so the search starts after the last one found.
const DrawnObject* RegionCulling::find(Level& parent, const display::DisplayObject& object) const {
    if (!parent.record) return nullptr;
    const std::vector<DrawnObject>& children = parent.record->children;
    // The fast path handles the child that follows the last one found.
    if (parent.nextChild < children.size() && children[parent.nextChild].object == &object) {
        return &children[parent.nextChild++];
    }
    for (std::size_t step = 0; step < children.size(); ++step) {
        // The search wraps around, so each record is checked once: with nextChild 3 of 5, it
        // checks 3, 4, 0, 1, 2.
        const std::size_t index = (parent.nextChild + step) % children.size();
        if (children[index].object != &object) continue;
        parent.nextChild = index + 1;
        return &children[index];
    }
    return nullptr;
}

}  // namespace view::render
