#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "animation/AnimFrameObject.h"
#include "animation/FrameSymbolInstance.h"
#include "animation/Timeline.h"

namespace view::display {
class DisplayObject;
class Sprite;
}  // namespace view::display

namespace anim {

class AnimLibrary;
class AnimSpriteSymbol;

// A sprite class whose members follow the children that carry their names: after every frame build
// the timeline stores the first child of each member's name into that member.
class InstanceFields {
public:
    virtual ~InstanceFields() = default;
    // The members that can be bound, in order.
    virtual std::vector<std::string> instanceFieldNames() const = 0;
    // Stores a child into the member of that name; false when the member cannot hold it, in which case
    // the name is skipped.
    virtual bool setInstanceField(const std::string& name,
                                  const std::shared_ptr<view::display::DisplayObject>& child) = 0;
};

// Whether a frame object's placement resets what it does not set (a placement), or leaves it as it
// is (an update).
enum class PropertyReset { Keep, Reset };

// The timeline of one sprite symbol on one sprite. When attached it creates, once, every child that
// the symbol's frames place; each time the play-head hands it a frame it works out which of those
// children belong to the frame, applies the frame objects to them, stacks them by depth, applies
// masks and removes the children that left.
class AnimTimeline : public view::display::Timeline {
public:
    using InstanceMap = std::map<std::int32_t, FrameSymbolInstancePtr>;

    AnimTimeline(std::shared_ptr<AnimLibrary> library, std::shared_ptr<AnimSpriteSymbol> symbol);
    static std::shared_ptr<AnimTimeline> create(std::shared_ptr<AnimLibrary> library,
                                                std::shared_ptr<AnimSpriteSymbol> symbol) {
        return std::make_shared<AnimTimeline>(std::move(library), std::move(symbol));
    }

    // Every child created for this timeline, in creation order; null before init.
    std::optional<std::vector<FrameSymbolInstancePtr>> _activeInstances;
    // Frame-object id to the child that id places; several ids can share one instance.
    InstanceMap _activeInstancesByFrameObjectID;
    // Frame-object id to the child placed under that id at the frame last built.
    InstanceMap _currentInstancesByFrameObjectID;
    std::optional<std::vector<std::string>> _instanceFields;
    // The frame object last applied to each child. Keys are children this timeline keeps alive in
    // _activeInstances; values are frame objects of the symbol it keeps alive.
    std::unordered_map<const view::display::DisplayObject*, const AnimFrameObject*> _lastUpdated;
    std::shared_ptr<AnimLibrary> _library;
    // The frame last built; -1 before the first build.
    int _previousFrame = -1;
    // The sprite owns the timeline (a clip holds it), so the link back is weak.
    std::weak_ptr<view::display::Sprite> _sprite;
    std::shared_ptr<AnimSpriteSymbol> _symbol;

    void attachMovieClip(const std::shared_ptr<view::display::MovieClip>& movieClip) override;
    // Builds frame `currentFrame` (from 1).
    void enterFrame(int currentFrame) override;
    // Builds frame 1 on the sprite and lets go of it: the sprite keeps those children for good.
    void initializeSprite(const std::shared_ptr<view::display::Sprite>& sprite) override;

    // Creates all children and builds frame 1; does nothing the second time.
    void init(const std::shared_ptr<view::display::Sprite>& sprite);
    // Applies one frame object to one child, unless it is already the last one applied to it.
    void _updateDisplayObject(const std::shared_ptr<view::display::DisplayObject>& displayObject,
                              const AnimFrameObject& frameObject, PropertyReset reset = PropertyReset::Keep);
    // Binds named children to the members of the sprite's class.
    void _updateInstanceFields();
    // The depth of a minus the depth of b.
    static int _sortDepths(const FrameSymbolInstancePtr& a, const FrameSymbolInstancePtr& b);

private:
    void createChildren(const std::shared_ptr<view::display::Sprite>& sprite);
    void createChild(int frame, const AnimFrameObject& frameObject);
    // The children placed at the frame last applied, each once, bottom first.
    std::vector<FrameSymbolInstancePtr> currentInstancesByDepth() const;
    bool isLoopBackToStaticFirstFrame(int currentFrame) const;
    void applyFrames(int start, int currentFrame);
    void stackChildren(view::display::Sprite& sprite, const std::vector<FrameSymbolInstancePtr>& current,
                       const std::vector<FrameSymbolInstancePtr>& masks);
    void copyScale9Graphics(view::display::Sprite& sprite, const std::vector<FrameSymbolInstancePtr>& current);
    void removeChildrenThatLeft(view::display::Sprite& sprite, std::size_t keptCount);

    // _activeInstances by symbol and depth, the first created of each pair.
    using SymbolAtDepth = std::pair<std::int32_t, std::int32_t>;
    std::map<SymbolAtDepth, FrameSymbolInstancePtr> instancesBySymbolAndDepth_;
    // The display objects of _activeInstances, to tell this timeline's children from foreign ones.
    std::unordered_set<const view::display::DisplayObject*> createdChildren_;
};

}  // namespace anim
