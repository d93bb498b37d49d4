/*
 * Keeps the children ordered by the pair (depth, lowest id) without sorting them again for each
 * frame. place and remove count in placements_ how many ids place each instance and which of them
 * is lowest. A child is stacked or re-keyed only when that lowest id changes, and every stack or
 * unstack bumps revision_. inOrder rebuilds its cached vector only when revision_ has moved since
 * the last build.
 */
#include "animation/ChildStack.h"

namespace anim {

void ChildStack::place(std::int32_t id, const FrameSymbolInstancePtr& instance) {
    // An id that is already present changes nothing, even when it names another instance.
    if (!instancesById_.emplace(id, instance).second) return;
    Placement& placement = placements_[instance.get()];
    // Only the first id, or a lower one, moves the child. For example, placed by 5 and then by 3,
    // its key (depth, 5) becomes (depth, 3); a later 9 only raises the count.
    if (placement.ids++ == 0) {
        placement.firstId = id;
        stack(instance, id);
    } else if (id < placement.firstId) {
        unstack(*instance, placement.firstId);
        placement.firstId = id;
        stack(instance, id);
    }
}

void ChildStack::remove(std::int32_t id) {
    const auto found = instancesById_.find(id);
    if (found == instancesById_.end()) return;
    const FrameSymbolInstancePtr instance = found->second;
    instancesById_.erase(found);

    const auto placement = placements_.find(instance.get());
    // With ids 3 and 7, removing 3 re-keys the child under 7. Removing 7 instead only lowers the
    // count.
    if (--placement->second.ids == 0) {
        unstack(*instance, id);
        placements_.erase(placement);
    } else if (id == placement->second.firstId) {
        unstack(*instance, id);
        // The removed id has already been erased, so the search starts after it.
        placement->second.firstId = nextIdOf(*instance, id);
        stack(instance, placement->second.firstId);
    }
}

void ChildStack::clear() {
    if (instancesById_.empty()) return;
    instancesById_.clear();
    instancesByKey_.clear();
    placements_.clear();
    // An empty stack returns early and leaves the revision alone.
    ++revision_;
}

const std::vector<const FrameSymbolInstance*>& ChildStack::inOrder() {
    // The first call also hits here: both counters start at 0 and order_ is empty, which matches
    // an empty stack.
    if (orderRevision_ == revision_) return order_;
    order_.clear();
    order_.reserve(instancesByKey_.size());
    // The map iterates by depth, then by the lowest id, which gives bottom first.
    for (const auto& entry : instancesByKey_) order_.push_back(entry.second.get());
    orderRevision_ = revision_;
    return order_;
}

void ChildStack::stack(const FrameSymbolInstancePtr& instance, std::int32_t firstId) {
    instancesByKey_.emplace(StackingKey{instance->depth, firstId}, instance);
    ++revision_;
}

void ChildStack::unstack(const FrameSymbolInstance& instance, std::int32_t firstId) {
    instancesByKey_.erase(StackingKey{instance.depth, firstId});
    ++revision_;
}

std::int32_t ChildStack::nextIdOf(const FrameSymbolInstance& instance, std::int32_t id) const {
    // This scans linearly over the ids above `id`.
    for (auto entry = instancesById_.upper_bound(id); entry != instancesById_.end(); ++entry) {
        if (entry->second.get() == &instance) return entry->first;
    }
    // Reached only when no later id places the instance.
    return id;
}

}  // namespace anim
