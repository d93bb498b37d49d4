#pragma once

#include <memory>
#include <span>
#include <vector>

#include "kit/view/render/DrawnObject.h"

namespace view::render {

// Follows the display list walker down the records of what is drawn, so that it can skip objects that
// paint nothing inside the area being drawn. Objects without a record are drawn.
class RegionCulling {
public:
    RegionCulling(const DrawnObject& root, const PixelRectangle& area) : root_(root), area_(area) {}

    // Enters an object about to be drawn (each enter is paired with a leave); false when it paints
    // nothing inside the area.
    bool enter(const display::DisplayObject& object);
    void leave() { path_.pop_back(); }
    // The first of the children of the object entered last, from `index` on, that may paint inside
    // the area; the children that the record keeps in the same places and that paint elsewhere are
    // passed over without being looked at.
    std::size_t firstPainting(std::span<const std::shared_ptr<display::DisplayObject>> children, std::size_t index);
    // How many objects were passed over so far: what a layer drew is whole only if none was in it.
    std::size_t passedOver() const { return passedOver_; }

    // Enters an object for a scope.
    class Scope {
    public:
        Scope(RegionCulling* culling, const display::DisplayObject& object)
            : culling_(culling), paints_(!culling || culling->enter(object)) {}
        ~Scope() {
            if (culling_) culling_->leave();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        bool paintsNothing() const { return !paints_; }

    private:
        RegionCulling* culling_;
        bool paints_;
    };

private:
    struct Level {
        const DrawnObject* record;  // null: not known
        std::size_t nextChild = 0;
    };
    const DrawnObject* find(Level& parent, const display::DisplayObject& object) const;

    const DrawnObject& root_;
    PixelRectangle area_;
    std::vector<Level> path_;
    std::size_t passedOver_ = 0;
};

}  // namespace view::render
