#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "animation/FrameSymbolInstance.h"

namespace anim {

// The children a timeline shows at the frame it builds, in stacking order, kept up to date as frame
// objects place and remove them rather than sorted again for every frame.
//
// Children stack by depth, lowest first. Several frame-object ids may place one child (the same
// symbol at the same depth); it stacks once, where its lowest current id puts it among the children
// of its depth.
class ChildStack {
public:
    // The frame-object id places the child; nothing changes when the id places it already.
    void place(std::int32_t id, const FrameSymbolInstancePtr& instance);
    // The id places nothing any more; its child leaves once no id places it.
    void remove(std::int32_t id);
    void clear();

    // Whether some id places the child.
    bool holds(const FrameSymbolInstance& instance) const { return placements_.contains(&instance); }
    // The lowest id that places the child; the child must be held.
    std::int32_t firstIdOf(const FrameSymbolInstance& instance) const { return placements_.at(&instance).firstId; }
    // The children bottom first, each once.
    const std::vector<const FrameSymbolInstance*>& inOrder();
    // Counts the changes of the order: equal counts, equal stacks.
    std::uint64_t revision() const { return revision_; }

private:
    // Depth, then the first id.
    using StackingKey = std::pair<std::int32_t, std::int32_t>;
    struct Placement {
        int ids = 0;
        std::int32_t firstId = 0;
    };

    void stack(const FrameSymbolInstancePtr& instance, std::int32_t firstId);
    void unstack(const FrameSymbolInstance& instance, std::int32_t firstId);
    // The lowest id after `id` that places the instance; the instance must have one.
    std::int32_t nextIdOf(const FrameSymbolInstance& instance, std::int32_t id) const;

    std::map<std::int32_t, FrameSymbolInstancePtr> instancesById_;
    std::map<StackingKey, FrameSymbolInstancePtr> instancesByKey_;
    std::unordered_map<const FrameSymbolInstance*, Placement> placements_;
    std::uint64_t revision_ = 0;
    std::vector<const FrameSymbolInstance*> order_;
    std::uint64_t orderRevision_ = 0;
};

}  // namespace anim
