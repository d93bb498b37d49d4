#pragma once

#include <cstdint>
#include <memory>

#include "kit/view/display/Graphics.h"
#include "kit/view/geom/Point.h"
#include "kit/view/geom/Rectangle.h"

namespace view::display {

// The vector drawing a display object owns, with the change count it showed at the last render. The
// drawing tells the object of its changes while the object lives.
class GraphicsContent {
public:
    explicit GraphicsContent(DisplayObject& shownBy) : graphics_(std::make_shared<Graphics>()) {
        graphics_->setShownBy(&shownBy);
    }
    ~GraphicsContent() { graphics_->setShownBy(nullptr); }
    GraphicsContent(const GraphicsContent&) = delete;
    GraphicsContent& operator=(const GraphicsContent&) = delete;

    const std::shared_ptr<Graphics>& graphics() const { return graphics_; }
    geom::Rectangle bounds() const { return graphics_->bounds(); }
    bool hitTest(geom::Point point) const { return graphics_->hitTestPoint(point.x, point.y); }
    bool changedSinceRender() const {
        return graphics_->changeCount() != renderedChangeCount_ ||
               graphics_->bitmapFillChangeCount() != renderedBitmapFillChangeCount_;
    }
    void markRendered() {
        renderedChangeCount_ = graphics_->changeCount();
        renderedBitmapFillChangeCount_ = graphics_->bitmapFillChangeCount();
    }

private:
    std::shared_ptr<Graphics> graphics_;
    std::uint64_t renderedChangeCount_ = 0;
    std::uint64_t renderedBitmapFillChangeCount_ = 0;
};

}  // namespace view::display
