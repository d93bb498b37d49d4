/*
 * Drives one sprite's children from a sprite symbol's frames. Construction gathers labels and
 * scripts; init creates every placed child once and builds frame 1; each enterFrame then replays
 * frame objects into a ChildStack, only the new frames when moving forward and from frame 1
 * otherwise. The stack is matched onto the sprite only when its revision or the sprite's
 * child-list revision changed, while masks, scale-9 graphics and instance fields are refreshed on
 * every build. Maps by frame-object id, by symbol and depth, and by display object let several ids
 * share one child and tell this timeline's children from foreign ones.
 */
#include "animation/AnimTimeline.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <queue>
#include <set>
#include <utility>

#include "animation/AnimLibrary.h"
#include "animation/AnimSpriteSymbol.h"
#include "kit/view/display/Graphics.h"
#include "kit/view/display/MovieClip.h"
#include "kit/view/display/Shape.h"

namespace anim {

namespace {

using view::display::DisplayObject;
using view::display::Sprite;

// Counts a symbol's timeline as building its children for as long as the scope lasts.
class ChildBuildScope {
public:
    // The count rises here and falls in the destructor, so every return path of createChildren, an
    // exception included, undoes it.
    explicit ChildBuildScope(int& counter) : counter_(counter) { ++counter_; }
    ~ChildBuildScope() { --counter_; }
    ChildBuildScope(const ChildBuildScope&) = delete;
    ChildBuildScope& operator=(const ChildBuildScope&) = delete;

private:
    int& counter_;
};

// The sprite's child at this index, or null past the last.
const DisplayObject* childAt(const Sprite& sprite, std::size_t index) {
    const auto children = sprite.displayedChildren();
    return index < children.size() ? children[index].get() : nullptr;
}

// For each child (bottom first), the first of `masks` whose range (above its depth, up to its clip
// depth) holds the child's depth, or null. One sweep up the depths keeps the masks whose range has
// begun and not ended, ordered by their place in `masks`.
std::vector<const FrameSymbolInstance*> masksOfChildren(const std::vector<const FrameSymbolInstance*>& childrenByDepth,
                                                        const std::vector<const FrameSymbolInstance*>& masks) {
    // One entry per child, null where no mask covers it; with no masks every entry stays null.
    std::vector<const FrameSymbolInstance*> found(childrenByDepth.size(), nullptr);
    if (masks.empty()) return found;

    // Ranks (indexes into masks) sorted by mask depth, so masks open in depth order as the sweep
    // climbs.
    std::vector<std::size_t> byDepth(masks.size());
    for (std::size_t rank = 0; rank < masks.size(); ++rank) byDepth[rank] = rank;
    std::ranges::sort(byDepth, [&masks](std::size_t a, std::size_t b) { return masks[a]->depth < masks[b]->depth; });

    using Ending = std::pair<std::int32_t, std::size_t>;  // clip depth, rank
    // A min-heap of clip depths: the mask whose range ends lowest is always on top.
    std::priority_queue<Ending, std::vector<Ending>, std::greater<>> endings;
    std::set<std::size_t> open;
    std::size_t nextToOpen = 0;
    // Needs childrenByDepth in ascending depth, since opened masks and popped endings never come
    // back. Example: masks A (depth 2, clip 5, rank 0) and B (depth 3, clip 8, rank 1) give
    // children at depths 2, 3, 4, 6, 9 the masks null, A, A, B, null: depth 2 is not above A
    // itself, and at 6 A's range has ended.
    for (std::size_t position = 0; position < childrenByDepth.size(); ++position) {
        const std::int32_t depth = childrenByDepth[position]->depth;
        for (; nextToOpen < byDepth.size() && masks[byDepth[nextToOpen]]->depth < depth; ++nextToOpen) {
            const std::size_t rank = byDepth[nextToOpen];
            open.insert(rank);
            endings.emplace(masks[rank]->clipDepth, rank);
        }
        // A range holds depths up to and including its clip depth, so it closes only once a child
        // lies strictly above it.
        for (; !endings.empty() && endings.top().first < depth; endings.pop()) open.erase(endings.top().second);
        // The set is ordered by rank, so its first element is the earliest open mask in `masks`.
        if (!open.empty()) found[position] = masks[*open.begin()];
    }
    return found;
}

}  // namespace

AnimTimeline::AnimTimeline(std::shared_ptr<AnimLibrary> library, std::shared_ptr<AnimSpriteSymbol> symbol)
    : _library(std::move(library)), _symbol(std::move(symbol)) {
    if (_library) frameRate = _library->frameRate;

    std::vector<view::display::FrameLabel> labels;
    std::vector<view::display::FrameScript> frameScripts;
    int frameCount = 0;
    // Frame numbers count from 1. Example: frames [label "a"], [nothing], [script] give label "a"
    // at 1, a script at 3 and one unnamed scene of 3 frames; every label of a frame points at that
    // frame.
    if (_symbol) {
        for (const AnimFrame& frame : _symbol->frames) {
            ++frameCount;
            if (frame.labels) {
                for (const core::OptionalString& name : *frame.labels) labels.push_back({name, frameCount});
            }
            if (frame.script) frameScripts.push_back({frame.script, frameCount});
        }
    }
    scripts = std::move(frameScripts);
    scenes = std::vector<view::display::Scene>{{std::string(), std::move(labels), frameCount}};
}

void AnimTimeline::attachMovieClip(const std::shared_ptr<view::display::MovieClip>& movieClip) {
    init(movieClip);
}

void AnimTimeline::initializeSprite(const std::shared_ptr<Sprite>& sprite) {
    if (_activeInstances) return;
    init(sprite);
    // After frame 1 is built the timeline drops its sprite, children and field names: later
    // enterFrame calls stop at the sprite check, while the children stay on the sprite.
    _previousFrame = -1;
    _activeInstances.reset();
    _activeInstancesByFrameObjectID.clear();
    _instanceFields.reset();
    _lastUpdated.clear();
    _sprite.reset();
    forgetChildren();
}

void AnimTimeline::init(const std::shared_ptr<Sprite>& sprite) {
    // A set _activeInstances marks a timeline already initialized.
    if (_activeInstances) return;
    _sprite = sprite;
    _instanceFields.emplace();
    _previousFrame = -1;
    // Must exist before createChildren, since createChild appends to it, and before enterFrame,
    // which returns while it is null.
    _activeInstances.emplace();
    _activeInstancesByFrameObjectID.clear();
    _lastUpdated.clear();
    forgetChildren();

    createChildren(sprite);

    // Read after the children exist and before frame 1 is built, so the first build already binds
    // the fields; a sprite without InstanceFields keeps the empty list.
    if (const auto* holder = dynamic_cast<const InstanceFields*>(sprite.get())) {
        _instanceFields = holder->instanceFieldNames();
    }
    // _previousFrame is -1 here, so this build starts from frame 1 on an empty stack.
    enterFrame(1);
}

void AnimTimeline::createChildren(const std::shared_ptr<Sprite>& sprite) {
    if (!sprite || !_symbol || !_library || !_library->symbols) return;
    // A symbol that places itself, directly or further down, would build clips inside clips without
    // end: the inner timeline of such a cycle stays empty.
    if (_symbol->childBuildsInProgress_ > 0) return;
    // The scope starts only after the check, so while this call's children are built it counts
    // itself. Example: symbol 5 placing itself: the outer build counts 1, the inner timeline's
    // createChildren sees 1 and returns, leaving that inner clip empty.
    const ChildBuildScope building(_symbol->childBuildsInProgress_);
    const ClipConstruction::Level level(_library->_clipConstruction);
    // When the library's clip construction refuses children at this level, the timeline keeps
    // none.
    if (!level.mayCreateChildren()) return;

    const auto& frames = _symbol->frames;
    for (std::size_t index = 0; index < frames.size(); ++index) {
        if (!frames[index].objects) continue;
        for (const AnimFrameObject& frameObject : *frames[index].objects) {
            if (!frameObject.is(FrameObjectAction::PLACE)) continue;
            if (_activeInstancesByFrameObjectID.contains(frameObject.id)) continue;
            // Children of every frame are created up front, each tagged with the frame of its
            // first placement.
            createChild(static_cast<int>(index) + 1, frameObject);
        }
    }
}

void AnimTimeline::createChild(int frame, const AnimFrameObject& frameObject) {
    // The same symbol at the same depth is the same child, even under a new frame-object id.
    const SymbolAtDepth key{frameObject.symbol, frameObject.depth};
    // Example: symbol 7 placed at depth 3 under id 10 in frame 1 and under id 20 in frame 5: id 20
    // maps to the same instance, so frame 5 re-places the existing object.
    if (const auto same = instancesBySymbolAndDepth_.find(key); same != instancesBySymbolAndDepth_.end()) {
        _activeInstancesByFrameObjectID[frameObject.id] = same->second;
        return;
    }

    // Checked again for every child: a class constructed for an earlier child may have unloaded the library.
    if (!_library->symbols) return;
    const auto found = _library->symbols->find(frameObject.symbol);
    if (found == _library->symbols->end() || !found->second) return;
    // When takeObject refuses, nothing is recorded and applyFrames skips this id in every frame.
    if (!_library->_clipConstruction.takeObject()) return;
    const AnimSymbolPtr symbol = found->second;
    const std::shared_ptr<DisplayObject> displayObject = symbol->_createObject(_library);
    // A symbol that makes no object also leaves the id unmapped.
    if (!displayObject) return;

    auto instance = std::make_shared<FrameSymbolInstance>(frame, frameObject.id, frameObject.symbol, frameObject.depth,
                                                          displayObject, frameObject.clipDepth);
    _activeInstancesByFrameObjectID[frameObject.id] = instance;
    _activeInstances->push_back(instance);
    instancesBySymbolAndDepth_.emplace(key, instance);
    // Raw pointers stay valid because _activeInstances keeps the instance and its display object
    // alive.
    instancesByChild_.emplace(displayObject.get(), instance.get());
    // The first placement is applied once here; building its frame later finds it already applied
    // and skips it.
    _updateDisplayObject(displayObject, frameObject);
}

void AnimTimeline::enterFrame(int currentFrame) {
    if (!_symbol || currentFrame == _previousFrame) return;
    const std::shared_ptr<Sprite> sprite = _sprite.lock();
    if (!sprite || !_activeInstances) return;

    // Moving forward from a built frame applies only the frames after it; a backward jump or the
    // first build clears the stack and replays from frame 1. Example: 3 to 5 applies frames 4 and
    // 5; 5 to 2 replays frames 1 and 2.
    const bool stepForward = currentFrame > _previousFrame && _previousFrame != -1;
    const int start = stepForward ? _previousFrame : 0;

    // Going back to 1 where only frame 1 has objects changes nothing on the sprite, so stacking,
    // masks and field binding are all skipped.
    if (isLoopBackToStaticFirstFrame(currentFrame)) {
        _previousFrame = 1;
        return;
    }
    if (start == 0) stack_.clear();
    applyFrames(start, currentFrame);

    if (stackedChildrenOutdated(*sprite)) {
        stackChildren(*sprite);
        // With a scale-9 grid, children that left the stack stay on the sprite.
        if (!sprite->scale9Grid()) removeChildrenThatLeft(*sprite, stack_.inOrder().size());
        // The sprite's revision is read after stacking and removal, so the timeline's own child
        // changes do not make the next build look outdated.
        stackedRevisions_.emplace(stack_.revision(), sprite->childListRevision());
    }
    applyMasks();
    if (sprite->scale9Grid()) copyScale9Graphics(*sprite);

    _updateInstanceFields();
    // Recorded last, so the next forward step starts after this frame.
    _previousFrame = currentFrame;
}

void AnimTimeline::forgetChildren() {
    instancesByChild_.clear();
    instancesBySymbolAndDepth_.clear();
    stack_.clear();
    stackedRevisions_.reset();
    masking_.clear();
    stackHasMasks_ = false;
    maskingRevision_.reset();
}

bool AnimTimeline::isLoopBackToStaticFirstFrame(int currentFrame) const {
    const auto& frames = _symbol->frames;
    // Example: a 3-frame clip whose frame 1 places objects and frames 2 and 3 hold none, looping
    // from 3 back to 1.
    if (currentFrame != 1 || _previousFrame <= 1 || frames.empty() || !frames.front().objects) return false;
    return std::all_of(frames.begin() + 1, frames.end(), [](const AnimFrame& frame) { return !frame.objects; });
}

void AnimTimeline::applyFrames(int start, int currentFrame) {
    const auto& frames = _symbol->frames;
    // Frames past the symbol's last are ignored; start is an index, so start 3 applies frames[3],
    // frame number 4, first.
    const int end =
        std::min(currentFrame, static_cast<int>(std::min<std::size_t>(frames.size(), std::numeric_limits<int>::max())));
    for (int index = std::max(start, 0); index < end; ++index) {
        const auto& objects = frames[static_cast<std::size_t>(index)].objects;
        if (!objects) continue;
        for (const AnimFrameObject& frameObject : *objects) {
            const auto found = _activeInstancesByFrameObjectID.find(frameObject.id);
            if (found == _activeInstancesByFrameObjectID.end()) continue;
            const FrameSymbolInstancePtr instance = found->second;
            if (frameObject.is(FrameObjectAction::PLACE)) {
                stack_.place(frameObject.id, instance);
                // A placement resets what it does not set. Example: placed in frame 1 without a
                // colour transform and tinted in frame 3, a jump back to 1 replays the placement
                // and restores the identity transform.
                _updateDisplayObject(instance->displayObject, frameObject, PropertyReset::Reset);
            } else if (frameObject.is(FrameObjectAction::UPDATE)) {
                _updateDisplayObject(instance->displayObject, frameObject);
            } else if (frameObject.is(FrameObjectAction::REMOVE)) {
                stack_.remove(frameObject.id);
            }
        }
    }
}

bool AnimTimeline::stackedChildrenOutdated(const Sprite& sprite) const {
    return !stackedRevisions_ || stackedRevisions_->first != stack_.revision() ||
           stackedRevisions_->second != sprite.childListRevision();
}

void AnimTimeline::stackChildren(Sprite& sprite) {
    const std::vector<const FrameSymbolInstance*>& stacked = stack_.inOrder();
    for (std::size_t position = 0; position < stacked.size(); ++position) {
        const std::shared_ptr<DisplayObject>& displayObject = stacked[position]->displayObject;
        const DisplayObject* current = childAt(sprite, position);
        if (current == displayObject.get()) continue;
        const int index = static_cast<int>(position);
        // A child that is not stacked stands where a child further up belongs.
        if (current && !isStacked(*current) && displayObject->parent().get() == &sprite) {
            liftUnstackedChildren(sprite, index);
        }
        // A child not yet on the sprite, or still out of place, is inserted at its position.
        if (childAt(sprite, position) != displayObject.get()) sprite.addChildAt(displayObject, index);
    }
}

void AnimTimeline::liftUnstackedChildren(Sprite& sprite, int position) {
    std::vector<std::shared_ptr<DisplayObject>> unstacked;
    const auto children = sprite.displayedChildren();
    // Collected first, because each move shifts the indexes of the children above position.
    for (std::size_t index = static_cast<std::size_t>(position); index < children.size(); ++index) {
        if (!isStacked(*children[index])) unstacked.push_back(children[index]);
    }
    // Each one moved to the top lands above those moved before it, so they keep their order.
    for (const std::shared_ptr<DisplayObject>& child : unstacked) sprite.setChildIndex(child, sprite.numChildren() - 1);
}

bool AnimTimeline::isStacked(const DisplayObject& child) const {
    const auto found = instancesByChild_.find(&child);
    // A child of this timeline that the stack does not hold right now counts as unstacked, like a
    // foreign one.
    return found != instancesByChild_.end() && stack_.holds(*found->second);
}

const std::vector<const FrameSymbolInstance*>& AnimTimeline::masking() {
    if (maskingRevision_ == stack_.revision()) return masking_;
    const std::vector<const FrameSymbolInstance*>& stacked = stack_.inOrder();
    // Where ranges overlap, the mask placed under the lowest id wins.
    std::vector<const FrameSymbolInstance*> masks;
    for (const FrameSymbolInstance* instance : stacked) {
        // A stacked child with a clip depth above 0 acts as a mask.
        if (instance->clipDepth > 0) masks.push_back(instance);
    }
    std::ranges::sort(masks, [this](const FrameSymbolInstance* a, const FrameSymbolInstance* b) {
        return stack_.firstIdOf(*a) < stack_.firstIdOf(*b);
    });
    stackHasMasks_ = !masks.empty();
    // The stack's order is passed as the ascending-depth order masksOfChildren needs, and the
    // result lines up with stack_.inOrder() by position.
    masking_ = masksOfChildren(stacked, masks);
    maskingRevision_ = stack_.revision();
    return masking_;
}

void AnimTimeline::applyMasks() {
    const std::vector<const FrameSymbolInstance*>& masks = masking();
    // A timeline without masks leaves the masks of its children as they are.
    if (!stackHasMasks_) return;
    const std::vector<const FrameSymbolInstance*>& stacked = stack_.inOrder();
    for (std::size_t position = 0; position < stacked.size(); ++position) {
        const std::shared_ptr<DisplayObject>& displayObject = stacked[position]->displayObject;
        // masks and stacked come from the same stack revision, so one position indexes both.
        if (const FrameSymbolInstance* mask = masks[position]) {
            displayObject->setMask(mask->displayObject);
        } else if (displayObject->mask()) {
            displayObject->setMask(nullptr);
        }
    }
}

void AnimTimeline::copyScale9Graphics(Sprite& sprite) {
    // Cleared on every build, so the sprite's drawing follows whatever is lowest in the stack now.
    sprite.graphics()->clear();
    const std::vector<const FrameSymbolInstance*>& stacked = stack_.inOrder();
    if (stacked.empty()) return;
    // Only a shape has graphics to copy; with anything else lowest the sprite's drawing stays empty.
    if (const auto shape = std::dynamic_pointer_cast<view::display::Shape>(stacked.front()->displayObject)) {
        sprite.graphics()->copyFrom(*shape->graphics());
    }
}

void AnimTimeline::removeChildrenThatLeft(Sprite& sprite, std::size_t keptCount) {
    int index = static_cast<int>(keptCount);
    // Only children from keptCount up are checked; the stack occupies the positions below.
    while (index < sprite.numChildren()) {
        const std::shared_ptr<DisplayObject> child = sprite.getChildAt(index);
        if (!child || !instancesByChild_.contains(child.get())) {
            // Children this timeline did not create stay, above its own.
            ++index;
            continue;
        }
        // A leaving clip is rewound to frame 1 and played, so it starts over when placed again.
        if (const auto clip = std::dynamic_pointer_cast<view::display::MovieClip>(child)) clip->gotoAndPlay(1);
        // The index stays put after a removal, since the next child slides down into it.
        if (child->parent().get() == &sprite) sprite.removeChild(child);
    }
}

void AnimTimeline::_updateDisplayObject(const std::shared_ptr<DisplayObject>& displayObject,
                                        const AnimFrameObject& frameObject, PropertyReset reset) {
    if (!displayObject) return;
    // One lookup: the entry stays in place (unordered_map elements never move) while the setters run.
    const AnimFrameObject*& lastApplied = _lastUpdated[displayObject.get()];
    // Replays after a backward jump thus skip frame objects already in effect.
    if (lastApplied == &frameObject) return;

    if (frameObject.name) displayObject->setName(*frameObject.name);
    if (frameObject.matrix) displayObject->setMatrix(*frameObject.matrix);
    if (frameObject.colorTransform) {
        displayObject->setColorTransform(*frameObject.colorTransform);
    } else if (reset == PropertyReset::Reset && !displayObject->colorTransform().isIdentity()) {
        displayObject->setColorTransform(view::geom::ColorTransform{});
    }
    // Filters are set on every application and cleared when the frame object has none, unlike the
    // other properties, which an absent value leaves as they are.
    displayObject->setFilters(frameObject.filters ? makeKitFilters(*frameObject.filters)
                                                  : std::vector<view::filters::BitmapFilter>{});
    if (!frameObject.visible.isNull()) displayObject->setVisible(core::toBool(frameObject.visible));
    if (frameObject.blendMode) displayObject->setBlendMode(*frameObject.blendMode);
    if (!frameObject.cacheAsBitmap.isNull()) displayObject->setCacheAsBitmap(core::toBool(frameObject.cacheAsBitmap));

    // Recorded after the setters so the next call with the same frame object returns early.
    lastApplied = &frameObject;
}

void AnimTimeline::_updateInstanceFields() {
    const std::shared_ptr<Sprite> sprite = _sprite.lock();
    if (!sprite || !_instanceFields || _instanceFields->empty()) return;
    auto* holder = dynamic_cast<InstanceFields*>(sprite.get());
    if (!holder) return;
    for (const std::string& name : *_instanceFields) {
        for (int index = 0; index < sprite->numChildren(); ++index) {
            const std::shared_ptr<DisplayObject> child = sprite->getChildAt(index);
            // The first child with the name wins; a name no child carries leaves that member as it
            // was, and setInstanceField's result is not checked.
            if (child && child->name() == name) {
                holder->setInstanceField(name, child);
                break;
            }
        }
    }
}

}  // namespace anim
