/*
 * Walks the display tree from a root to find which interactive object a stage point targets, and
 * walks up from a target to pick the cursor. hitObject recurses from the top down through the
 * displayed children, carrying the concatenated matrix so that each object tests the point in its
 * own space. Its Hit result tells apart three cases: a miss, a hit still looking for an
 * interactive object to take it, and a hit whose target is chosen.
 */
#include "kit/view/display/PointerTargeting.h"

#include "kit/view/display/DisplayObjectContainer.h"
#include "kit/view/display/SimpleButton.h"
#include "kit/view/display/Sprite.h"

namespace view::display {

namespace {

struct Hit {
    bool hit = false;
    // The interactive object that takes the hit; null when the hit still needs a container to take it.
    std::shared_ptr<InteractiveObject> target;
};

bool insideMask(const DisplayObject& object, geom::Point stagePoint) {
    const auto& mask = object.mask();
    if (!mask) return true;
    // Where the mask is drawn: one that left the display list stays with the parent it last had.
    const geom::Matrix placement = mask->matrix().concatenated(mask->lastOwnersMatrix());
    // Inverting the placement brings the stage point into the mask's own space for the shape test.
    return mask->hitTestShape(placement.inverted().transformPoint(stagePoint));
}

std::shared_ptr<InteractiveObject> takeIfEnabled(const std::shared_ptr<DisplayObject>& object) {
    auto interactive = std::dynamic_pointer_cast<InteractiveObject>(object);
    return interactive && interactive->mouseEnabled() ? interactive : nullptr;
}

Hit hitObject(const std::shared_ptr<DisplayObject>& object, geom::Point stagePoint, const geom::Matrix& parentMatrix) {
    // A miss here leaves hit false, so the caller goes on to the objects lying below.
    if (!object->visible() || object->isMask() || !insideMask(*object, stagePoint)) return {};
    const geom::Matrix matrix = object->matrix().concatenated(parentMatrix);
    const geom::Point localPoint = matrix.inverted().transformPoint(stagePoint);

    const auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(object);
    if (!container) {
        if (!object->hitTestContent(localPoint)) return {};
        // A hit on a non-interactive leaf comes back without a target, so that the nearest
        // container takes it.
        if (!std::dynamic_pointer_cast<InteractiveObject>(object)) return {true, nullptr};
        auto target = takeIfEnabled(object);
        return target ? Hit{true, target} : Hit{};
    }

    const auto children = container->displayedChildren();
    // Reverse order tries the topmost child first. A child that is hit ends the loop unless this
    // container can take neither the child's target nor the hit itself; then lower children are
    // still tried.
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        const Hit childHit = hitObject(*child, stagePoint, matrix);
        if (!childHit.hit) continue;
        // With mouseChildren false, even a child that has its own target gives the hit to this
        // container.
        if (childHit.target && container->mouseChildren()) return childHit;
        if (container->mouseEnabled()) return {true, container};
    }
    // The container's own drawing lies below all of its children, so it is tested last.
    if (container->mouseEnabled() && container->hitTestContent(localPoint)) return {true, container};
    return {};
}

}  // namespace

std::shared_ptr<InteractiveObject> findPointerTarget(const std::shared_ptr<DisplayObjectContainer>& root,
                                                     geom::Point stagePoint) {
    const auto parent = root->parent();
    // Starting from the parent's full matrix lets a root that is nested below other objects still
    // test the point in stage space.
    return hitObject(root, stagePoint, parent ? parent->concatenatedMatrix() : geom::Matrix{}).target;
}

std::string_view cursorFor(const std::shared_ptr<DisplayObject>& target) {
    // Walks from the target up through its parents; a null target skips the loop and gives
    // "arrow".
    for (auto object = target; object; object = object->parent()) {
        if (const auto button = std::dynamic_pointer_cast<SimpleButton>(object)) {
            if (button->enabled() && button->useHandCursor()) return "button";
        }
        if (const auto sprite = std::dynamic_pointer_cast<Sprite>(object)) {
            if (sprite->buttonMode() && sprite->useHandCursor()) return "button";
        }
    }
    return "arrow";
}

}  // namespace view::display
