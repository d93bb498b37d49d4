#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "kit/view/display/DisplayObject.h"
#include "kit/view/render/PixelRectangle.h"
#include "kit/view/render/Renderer.h"

namespace view::render {

// What the renderer last drew of one display object, and of the objects it shows, in their order.
// The object is known by its address only: records of objects that left the tree are dropped when
// their container's children are compared.
struct DrawnObject {
    const display::DisplayObject* object = nullptr;
    // Where it and all it shows painted, with the reach of its filters.
    PixelRectangle footprint;
    // The object's place and colours as the walker's transform stack had them.
    RenderState state;
    // Where its own drawing, picture or text painted, in frame pixels.
    PixelRectangle own;
    // Where its mask stood (its concatenated matrix), when it has one.
    std::optional<geom::Matrix> maskPlace;
    // Whether an editable text field is drawn among these objects; drawing one writes its caret
    // places back into it.
    bool holdsEditableText = false;
    // Whether an object among these is drawn through a layer (filters, a blend mode). A layer is made
    // whole, with its filters and colours, for every band of a frame it crosses.
    bool holdsLayers = false;
    // Whether something among these objects may change without being marked: content whose changes
    // are only counted (bitmap pixels, bitmap fills, text with its caret), or a mask, which moves with
    // objects elsewhere. Such records are compared on every frame, marked or not.
    bool watched = false;
    std::vector<DrawnObject> children;
    // The indices of the children whose records are watched, in order.
    std::vector<std::size_t> watchedChildren;
    // The children's indices by object, sorted by address, to find the marked ones.
    std::vector<std::pair<const display::DisplayObject*, std::size_t>> childIndices;
};

}  // namespace view::render
