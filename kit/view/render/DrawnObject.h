#pragma once

#include <optional>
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
    // The object's place and colours as the walker's transform stack had them.
    RenderState state;
    // Where its own drawing, picture or text painted, in frame pixels.
    PixelRectangle own;
    // Where it and all it shows painted, with the reach of its filters.
    PixelRectangle footprint;
    // Where its mask stood (its concatenated matrix), when it has one.
    std::optional<geom::Matrix> maskPlace;
    // Whether an editable text field is drawn among these objects; drawing one writes its caret
    // places back into it.
    bool holdsEditableText = false;
    std::vector<DrawnObject> children;
};

}  // namespace view::render
