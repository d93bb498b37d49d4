#pragma once

#include <memory>
#include <string_view>

#include "kit/view/geom/Point.h"

namespace view::display {

class DisplayObject;
class DisplayObjectContainer;
class InteractiveObject;

// The interactive object a pointer at `stagePoint` targets below `root`, or null when none does.
//
// Objects are tried from the top down. Invisible objects, masks and points outside an object's mask
// are passed over. Shapes, sprites and static texts are hit on their fills, bitmaps on their
// rectangle, buttons on their hit-test state. A hit on something that is not interactive (a shape, a
// bitmap) targets its nearest container; a container whose children are closed to the pointer
// (mouseChildren false) takes the hits of its children; an object with mouseEnabled false lets the
// pointer through to what lies below.
std::shared_ptr<InteractiveObject> findPointerTarget(const std::shared_ptr<DisplayObjectContainer>& root,
                                                     geom::Point stagePoint);

// "button" when the target, or a container above it, is an enabled button or a sprite in button mode
// that uses the hand cursor; "arrow" otherwise.
std::string_view cursorFor(const std::shared_ptr<DisplayObject>& target);

}  // namespace view::display
