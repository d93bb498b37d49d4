/*
 * Tracks, per frame-event type, which display objects listen, so that they can be called in tree
 * order. add records an object in a membership set and appends a weak entry to a list. remove only
 * drops the membership and flags the list, and orderChanged only marks lists unsorted. inTreeOrder
 * then does the deferred work: it drops stale entries, sorts by tree path and returns the live
 * objects.
 */
#include "kit/view/display/FrameEventListeners.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

#include "kit/view/display/DisplayObject.h"

namespace view::display {

bool FrameEventListeners::isFrameEvent(std::string_view type) {
    // Compares the type against each name in TYPES.
    return std::ranges::any_of(TYPES, [type](const char* frameEvent) { return type == frameEvent; });
}

void FrameEventListeners::add(std::string_view type, const DisplayObject& object) {
    Listeners& listeners = byType_.try_emplace(std::string(type)).first->second;
    // The membership set stops duplicates; an object already listed is left where it is.
    if (!listeners.members.insert(&object).second) return;
    // shared_from_this() on a const object gives a pointer to const, so the constness is cast away
    // to store the entry.
    listeners.objects.push_back(std::const_pointer_cast<DisplayObject>(object.shared_from_this()));
    // The new entry sits at the end, which need not be its place in the tree.
    listeners.sorted = false;
}

void FrameEventListeners::remove(std::string_view type, const DisplayObject& object) {
    const auto found = byType_.find(type);
    if (found == byType_.end() || found->second.members.erase(&object) == 0) return;
    // The list entry stays until dropLeavers runs.
    found->second.someLeft = true;
}

void FrameEventListeners::orderChanged() {
    // A list of fewer than two entries is in order whatever changed.
    for (auto& entry : byType_) entry.second.sorted = entry.second.objects.size() < 2;
}

std::vector<std::shared_ptr<DisplayObject>> FrameEventListeners::inTreeOrder(std::string_view type) {
    const auto found = byType_.find(type);
    if (found == byType_.end()) return {};
    Listeners& listeners = found->second;
    // Stale entries are dropped first, so no tree paths are computed for them.
    if (listeners.someLeft) dropLeavers(listeners);
    if (!listeners.sorted) sortInTreeOrder(listeners);

    std::vector<std::shared_ptr<DisplayObject>> objects;
    objects.reserve(listeners.objects.size());
    for (const auto& object : listeners.objects) {
        // Entries whose objects are gone are skipped; the strong pointers keep the rest alive
        // while the caller dispatches.
        if (auto held = object.lock()) objects.push_back(std::move(held));
    }
    return objects;
}

void FrameEventListeners::dropLeavers(Listeners& listeners) {
    // An object that left and came back has a second entry; the first one stays.
    std::unordered_set<const DisplayObject*> kept;
    // Drops an entry whose object is gone, is no longer a member, or already has an earlier entry.
    std::erase_if(listeners.objects, [&](const std::weak_ptr<DisplayObject>& entry) {
        const auto object = entry.lock();
        return !object || !listeners.members.contains(object.get()) || !kept.insert(object.get()).second;
    });
    listeners.someLeft = false;
}

void FrameEventListeners::sortInTreeOrder(Listeners& listeners) {
    std::vector<std::vector<std::size_t>> paths;
    paths.reserve(listeners.objects.size());
    for (const auto& entry : listeners.objects) {
        const auto object = entry.lock();
        // A gone object gets an empty path, which sorts first.
        paths.push_back(object ? object->treePath() : std::vector<std::size_t>{});
    }
    std::vector<std::size_t> order(listeners.objects.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // A path is a prefix of the paths below it, which lexicographic order puts after it.
    std::ranges::stable_sort(order, [&paths](std::size_t a, std::size_t b) { return paths[a] < paths[b]; });

    std::vector<std::weak_ptr<DisplayObject>> sorted;
    sorted.reserve(order.size());
    // Builds the reordered list by moving the weak entries in sorted order.
    for (const std::size_t index : order) sorted.push_back(std::move(listeners.objects[index]));
    listeners.objects = std::move(sorted);
    listeners.sorted = true;
}

}  // namespace view::display
