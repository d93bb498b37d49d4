#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "animation/AnimFrameObject.h"
#include "animation/ChildStack.h"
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
// the symbol's frames place; each time the play-head hands it a frame it applies the frame objects
// between the frame last built and this one, which keeps the stack of children the frame shows up
// to date. Only when that stack or the sprite's children changed since they were last matched does
// it stack the children on the sprite and remove those that left; masks are applied on every build.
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

private:
    void createChildren(const std::shared_ptr<view::display::Sprite>& sprite);
    // Drops what the timeline knows of its created and stacked children.
    void forgetChildren();
    void createChild(int frame, const AnimFrameObject& frameObject);
    bool isLoopBackToStaticFirstFrame(int currentFrame) const;
    void applyFrames(int start, int currentFrame);
    // Whether the stack or the sprite's children changed since the stack was last put on the sprite.
    bool stackedChildrenOutdated(const view::display::Sprite& sprite) const;
    // Puts the stack's children at the bottom of the sprite, in order; the sprite's other children
    // end up above them, in the order they had.
    void stackChildren(view::display::Sprite& sprite);
    // Moves every child from `position` up that the stack does not hold to the top, in the order
    // they had: one move each, where putting each stacked child in its place would shift them all up
    // one place per stacked child.
    void liftUnstackedChildren(view::display::Sprite& sprite, int position);
    bool isStacked(const view::display::DisplayObject& child) const;
    // For each stacked child, the mask it gets from the timeline (or null); worked out again only
    // when the stack changed.
    const std::vector<const FrameSymbolInstance*>& masking();
    void applyMasks();
    void copyScale9Graphics(view::display::Sprite& sprite);
    void removeChildrenThatLeft(view::display::Sprite& sprite, std::size_t keptCount);

    // _activeInstances by symbol and depth, the first created of each pair.
    using SymbolAtDepth = std::pair<std::int32_t, std::int32_t>;
    std::map<SymbolAtDepth, FrameSymbolInstancePtr> instancesBySymbolAndDepth_;
    // The display objects of _activeInstances and their instances, to tell this timeline's children
    // from foreign ones.
    std::unordered_map<const view::display::DisplayObject*, const FrameSymbolInstance*> instancesByChild_;
    // The children placed at the frame last applied.
    ChildStack stack_;
    // The stack's revision and the sprite's child-list revision when the stack was last put on the
    // sprite; none before that.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> stackedRevisions_;
    std::vector<const FrameSymbolInstance*> masking_;
    // Whether any stacked child is a mask, and the stack revision masking_ was worked out for.
    bool stackHasMasks_ = false;
    std::optional<std::uint64_t> maskingRevision_;
};

}  // namespace anim
