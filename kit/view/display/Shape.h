/*
 * Shows a vector drawing through a GraphicsContent bound to the shape. Its drawing, bounds, hit
 * test and render-change tracking all come from that content.
 */
#pragma once

#include <memory>

#include "kit/view/display/DisplayObject.h"
#include "kit/view/display/GraphicsContent.h"

namespace view::display {

// A display object that shows a vector drawing and nothing else.
class Shape : public DisplayObject {
public:
    static std::shared_ptr<Shape> create() { return construct<Shape>(); }
    Shape() : content_(*this) {}

    const std::shared_ptr<Graphics>& graphics() const { return content_.graphics(); }

    const Graphics* contentGraphics() const override { return content_.graphics().get(); }
    // The point is in the shape's own coordinates and is tested against the drawing.
    bool hitTestContent(geom::Point localPoint) const override { return content_.hitTest(localPoint); }

protected:
    geom::Rectangle contentBounds() const override { return content_.bounds(); }
    bool contentChangedSinceRender() const override { return content_.changedSinceRender(); }
    void markContentRendered() override { content_.markRendered(); }

private:
    GraphicsContent content_;
};

}  // namespace view::display
