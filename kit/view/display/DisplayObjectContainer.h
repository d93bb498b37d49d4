#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "kit/view/display/InteractiveObject.h"

namespace view::display {

// A display object with an ordered list of children; index 0 lies at the bottom.
//
// Adding a child that has another parent takes it from there first ("removed" events there). A child
// joining gets "added" (which bubbles), then, when the container is on the stage, it and everything
// below it get "addedToStage". Leaving is the mirror image: "removed", then "removedFromStage", both
// while the child is still in place. Moving a child within its container sends no events.
class DisplayObjectContainer : public InteractiveObject {
public:
    int numChildren() const { return static_cast<int>(children_.size()); }
    // Null when the index is out of range.
    std::shared_ptr<DisplayObject> getChildAt(int index) const;
    // The first child with this name, or null.
    std::shared_ptr<DisplayObject> getChildByName(std::string_view name) const;
    // Raises ArgumentError when `child` is not a child of this container.
    int getChildIndex(const std::shared_ptr<DisplayObject>& child) const;
    // Whether `object` is this container or lies anywhere below it.
    bool contains(const std::shared_ptr<DisplayObject>& object) const;

    // Adds on top; returns the child. A null child, the container itself or one of its ancestors
    // raises ArgumentError.
    std::shared_ptr<DisplayObject> addChild(std::shared_ptr<DisplayObject> child);
    // Adds at `index` (0 to numChildren; RangeError outside). A child already here moves to `index`.
    std::shared_ptr<DisplayObject> addChildAt(std::shared_ptr<DisplayObject> child, int index);
    // Raises ArgumentError when `child` is not a child of this container.
    std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<DisplayObject>& child);
    // Raises RangeError when the index is out of range.
    std::shared_ptr<DisplayObject> removeChildAt(int index);
    void removeChildren();
    // Moves a child to `index` (0 to numChildren - 1; RangeError outside).
    void setChildIndex(const std::shared_ptr<DisplayObject>& child, int index);

    // When false the children are never pointer targets; a hit on them targets this container.
    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool enabled) { mouseChildren_ = enabled; }

    std::span<const std::shared_ptr<DisplayObject>> displayedChildren() const override { return children_; }
    // Counts the changes of the list of children (additions, removals, moves): when it reads the
    // same, the list is the same.
    std::uint64_t childListRevision() const { return childListRevision_; }

protected:
    DisplayObjectContainer() = default;

private:
    std::size_t indexOf(const DisplayObject& child) const;
    void checkCanAdopt(const std::shared_ptr<DisplayObject>& child) const;
    void moveChild(std::size_t from, std::size_t to);

    std::vector<std::shared_ptr<DisplayObject>> children_;
    std::uint64_t childListRevision_ = 0;
    bool mouseChildren_ = true;
};

}  // namespace view::display
