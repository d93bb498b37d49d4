/*
 * Keeps a container's ordered child list: lookups, adding, removing and reordering. addChild goes
 * through addChildAt, which either reorders a child already here with moveChild or takes the child
 * from its former parent, inserts it, links it, sets the stage below it and sends "added" and, on
 * stage, "addedToStage". removeChildAt sends "removed" and "removedFromStage" first, then finds
 * the child again before unlinking it, since listeners may have changed the list. Every change of
 * the list bumps childListRevision_ and calls markChanged(); moves on the stage also make the
 * stage re-sort its frame-event listeners.
 */
#include "kit/view/display/DisplayObjectContainer.h"

#include <algorithm>

#include "kit/view/display/Stage.h"
#include "kit/view/errors/ArgumentError.h"
#include "kit/view/errors/RangeError.h"

namespace view::display {

namespace {

constexpr const char* INDEX_OUT_OF_BOUNDS = "The supplied index is out of bounds.";
constexpr const char* NOT_A_CHILD = "The supplied DisplayObject must be a child of the caller.";

}  // namespace

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(std::string_view name) const {
    auto found = std::ranges::find_if(children_, [&](const auto& child) { return child->name() == name; });
    return found == children_.end() ? nullptr : *found;
}

int DisplayObjectContainer::getChildIndex(const std::shared_ptr<DisplayObject>& child) const {
    // A null child is given the "not found" index, so it raises the same ArgumentError as a
    // stranger.
    const std::size_t index = child ? indexOf(*child) : children_.size();
    if (index == children_.size()) throw errors::ArgumentError(NOT_A_CHILD);
    return static_cast<int>(index);
}

bool DisplayObjectContainer::contains(const std::shared_ptr<DisplayObject>& object) const {
    // Walks owner links up from `object` itself, so the container counts as containing itself; any
    // owner link counts, not only a parent.
    for (auto current = object; current; current = current->owner_.lock()) {
        if (current.get() == this) return true;
    }
    return false;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChild(std::shared_ptr<DisplayObject> child) {
    // A child already here is counted in numChildren, so its top index is one less: with 3
    // children, re-adding the child at 0 moves it to index 2.
    const bool alreadyHere = child && child->owner_.lock().get() == this;
    return addChildAt(std::move(child), alreadyHere ? numChildren() - 1 : numChildren());
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
    // Throws on null, so the dereferences below can assume a child.
    checkCanAdopt(child);
    if (index < 0 || index > numChildren()) throw errors::RangeError(INDEX_OUT_OF_BOUNDS);
    if (child->owner_.lock().get() == this) {
        // An index of numChildren is valid for addChildAt but not for a child already in the list,
        // so it is clamped to the last index.
        moveChild(indexOf(*child), std::min(static_cast<std::size_t>(index), children_.size() - 1));
        return child;
    }
    // Taking the child from its former parent sends its "removed" events before it arrives here.
    if (auto formerParent = child->parent()) formerParent->removeChild(child);

    // Listeners run during that removal may have shrunk this list, so the index is clamped to its
    // current size.
    const std::size_t position = std::min(static_cast<std::size_t>(index), children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(position), child);
    ++childListRevision_;
    // The owner is linked before the events, so the child is in place when "added" is sent.
    setOwner(*child, shared_from_this());
    markChanged();

    const std::shared_ptr<Stage> onStage = stage();
    // The whole subtree gets the stage before "addedToStage", so its listeners already see
    // stage().
    child->setStageBelow(onStage);
    child->dispatchEvent(events::Event(events::Event::ADDED, true));
    if (onStage) child->dispatchToSubtree(events::Event::ADDED_TO_STAGE);
    return child;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(const std::shared_ptr<DisplayObject>& child) {
    const std::size_t index = child ? indexOf(*child) : children_.size();
    if (index == children_.size()) throw errors::ArgumentError(NOT_A_CHILD);
    return removeChildAt(static_cast<int>(index));
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) throw errors::RangeError(INDEX_OUT_OF_BOUNDS);
    std::shared_ptr<DisplayObject> child = children_[static_cast<std::size_t>(index)];

    // Events go out while the child is still listed and on the stage.
    child->dispatchEvent(events::Event(events::Event::REMOVED, true));
    if (stage()) child->dispatchToSubtree(events::Event::REMOVED_FROM_STAGE);

    // A listener may already have moved the child elsewhere.
    const std::size_t position = indexOf(*child);
    // A listener already took the child out; nothing here is left to undo.
    if (position == children_.size()) return child;
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(position));
    ++childListRevision_;
    setOwner(*child, nullptr);
    child->setStageBelow(nullptr);
    markChanged();
    return child;
}

void DisplayObjectContainer::removeChildren() {
    while (!children_.empty()) removeChildAt(numChildren() - 1);
}

void DisplayObjectContainer::setChildIndex(const std::shared_ptr<DisplayObject>& child, int index) {
    const int from = getChildIndex(child);
    // Unlike addChildAt, numChildren itself is out of range here.
    if (index < 0 || index >= numChildren()) throw errors::RangeError(INDEX_OUT_OF_BOUNDS);
    moveChild(static_cast<std::size_t>(from), static_cast<std::size_t>(index));
}

// Compares by address; the list size stands for "not found", which callers test against.
std::size_t DisplayObjectContainer::indexOf(const DisplayObject& child) const {
    auto found = std::ranges::find_if(children_, [&](const auto& candidate) { return candidate.get() == &child; });
    return static_cast<std::size_t>(found - children_.begin());
}

void DisplayObjectContainer::checkCanAdopt(const std::shared_ptr<DisplayObject>& child) const {
    if (!child) throw errors::ArgumentError("Parameter child must be non-null.");
    if (child.get() == this) throw errors::ArgumentError("An object cannot be added as a child of itself.");
    if (dynamic_cast<const Stage*>(child.get())) throw errors::ArgumentError("The stage cannot be added as a child.");
    // Starts at this container's owner (the container itself is checked above); finding the child
    // among the ancestors would make a cycle.
    for (auto ancestor = owner_.lock(); ancestor; ancestor = ancestor->owner_.lock()) {
        if (ancestor == child) {
            throw errors::ArgumentError("An object cannot be added as a child to one of its own descendants.");
        }
    }
}

// A single rotate shifts the children between the two places by one: [A,B,C,D] from 1 to 3 gives
// [A,C,D,B], from 3 to 1 gives [A,D,B,C].
void DisplayObjectContainer::moveChild(std::size_t from, std::size_t to) {
    if (from == to) return;
    auto begin = children_.begin();
    if (from < to) {
        std::rotate(begin + static_cast<std::ptrdiff_t>(from), begin + static_cast<std::ptrdiff_t>(from) + 1,
                    begin + static_cast<std::ptrdiff_t>(to) + 1);
    } else {
        std::rotate(begin + static_cast<std::ptrdiff_t>(to), begin + static_cast<std::ptrdiff_t>(from),
                    begin + static_cast<std::ptrdiff_t>(from) + 1);
    }
    ++childListRevision_;
    markChanged();
    // Frame-event listeners are kept in tree order, which a move changes.
    if (const auto onStage = stage()) onStage->frameEventListeners().orderChanged();
}

}  // namespace view::display
