#pragma once

#include <memory>
#include <optional>

#include "kit/core/Callback.h"
#include "kit/view/display/DisplayObjectContainer.h"
#include "kit/view/display/GraphicsContent.h"

namespace view::display {

// A container with a drawing of its own below its children.
class Sprite : public DisplayObjectContainer {
public:
    using ConstructorHook = core::Callback<void(const std::shared_ptr<Sprite>&)>;

    // A one-shot slot: the next sprite constructed anywhere (movie clips and subclasses included)
    // takes the function out, leaving the slot empty, and calls it with itself during its
    // initialization step.
    static inline ConstructorHook _constructor;

    static std::shared_ptr<Sprite> create() { return construct<Sprite>(); }
    // Use create(); constructing directly skips the initialization step.
    Sprite() : content_(*this) {}

    const std::shared_ptr<Graphics>& graphics() const { return content_.graphics(); }
    const std::optional<geom::Rectangle>& scale9Grid() const { return scale9Grid_; }
    void setScale9Grid(std::optional<geom::Rectangle> grid);

    // A sprite in button mode shows the "button" cursor while the pointer is over it.
    bool buttonMode() const { return buttonMode_; }
    void setButtonMode(bool buttonMode) { buttonMode_ = buttonMode; }
    bool useHandCursor() const { return useHandCursor_; }
    void setUseHandCursor(bool useHandCursor) { useHandCursor_ = useHandCursor; }

    const Graphics* contentGraphics() const override { return content_.graphics().get(); }
    bool hitTestContent(geom::Point localPoint) const override { return content_.hitTest(localPoint); }

protected:
    void _initialize() override;
    geom::Rectangle contentBounds() const override { return content_.bounds(); }
    bool contentChangedSinceRender() const override { return content_.changedSinceRender(); }
    void markContentRendered() override { content_.markRendered(); }

private:
    GraphicsContent content_;
    std::optional<geom::Rectangle> scale9Grid_;
    bool buttonMode_ = false;
    bool useHandCursor_ = true;
};

}  // namespace view::display
