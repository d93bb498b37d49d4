#pragma once

#include <memory>
#include <string>

#include "kit/view/display/DisplayObject.h"
#include "kit/view/display/GraphicsContent.h"

namespace view::text {

// Text drawn as outlines: what shows is its own drawing; `text` keeps the characters it stands for.
class StaticText : public display::DisplayObject {
public:
    static std::shared_ptr<StaticText> create() { return construct<StaticText>(); }
    StaticText() : content_(*this) {}

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }

    // The drawing of the glyphs.
    const std::shared_ptr<display::Graphics>& _graphics() const { return content_.graphics(); }

    const display::Graphics* contentGraphics() const override { return content_.graphics().get(); }
    bool hitTestContent(geom::Point localPoint) const override { return content_.hitTest(localPoint); }

protected:
    geom::Rectangle contentBounds() const override { return content_.bounds(); }
    bool contentChangedSinceRender() const override { return content_.changedSinceRender(); }
    void markContentRendered() override { content_.markRendered(); }

private:
    display::GraphicsContent content_;
    std::string text_;
};

}  // namespace view::text
