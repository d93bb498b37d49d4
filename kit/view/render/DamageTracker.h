#pragma once

#include <optional>

#include "kit/view/render/DamageRegion.h"
#include "kit/view/render/DrawnObject.h"
#include "kit/view/render/FilterGeometry.h"
#include "kit/view/render/TransformStack.h"

namespace view::render {

// Finds the part of a frame that changed since the frame before: it keeps where each display object
// was drawn and compares the tree with that before each frame.
//
// An object whose own properties or content changed, or whose place or colours did, damages where it
// painted before and where it paints now, with all it shows. An object drawn through an offscreen layer
// (filters, blend modes), through a mask or through a scale-9 grid counts as a whole: any change inside
// damages all of it, since its parts reach each other's pixels. A container whose own look stands only
// passes the comparison on to its children; children removed damage where they were, children added
// where they are, children reordered where any of them is.
//
// Only what may have changed is compared: the objects marked changed (see
// DisplayObject::changeMarkedBelow()) and the watched records (see DrawnObject::watched); the rest
// keeps its records as they are. Counted changes found here are marked on their objects, so that
// DisplayObject::markChangesRendered() reaches them once the frame is drawn.
class DamageTracker {
public:
    // Adds to `damage` where the frame must be drawn again, and keeps the tree as it now stands. A new
    // root or frame setup damages the whole frame.
    void update(display::DisplayObject& root, const FrameSetup& setup, DamageRegion& damage);
    // The records of the last update, for culling.
    const DrawnObject& drawn() const { return root_; }

private:
    void compare(DrawnObject& record, display::DisplayObject& object, TransformStack& stack);
    void compareChildren(DrawnObject& record, display::DisplayObject& object, TransformStack& stack);
    // Compares the marked and watched children, when the child list is the one recorded; false when it
    // is not, and nothing was compared.
    bool compareChangedChildren(DrawnObject& record, const display::DisplayObject& object, TransformStack& stack);
    void compareAllChildren(DrawnObject& record, const display::DisplayObject& object, TransformStack& stack);
    void record(DrawnObject& record, display::DisplayObject& object, TransformStack& stack);
    // The same with the object's transform scope entered.
    void recordEntered(DrawnObject& record, display::DisplayObject& object, TransformStack& stack);
    void recordContent(DrawnObject& record, const display::DisplayObject& object, TransformStack& stack);
    void damage(const PixelRectangle& area) { damage_->add(area); }

    DrawnObject root_;
    std::optional<FrameSetup> setup_;
    FilterSpace filterSpace_;
    // How far the filters of the layers being recorded spread what is drawn inside them.
    FilterMargins spread_;
    DamageRegion* damage_ = nullptr;
};

}  // namespace view::render
