#pragma once

#include <optional>
#include <string>

#include "kit/view/display/DisplayObject.h"
#include "kit/view/display/Stage.h"
#include "kit/view/render/CairoRenderer.h"

namespace view::render {

// The frame of a stage drawn `scale` times its size, on the stage's colour.
FrameSetup stageFrameSetup(const display::Stage& stage, double scale);

// Renders a display tree into a frame with cairo, and keeps the last frame when nothing in the tree
// changed since it was drawn and the frame setup is the same.
class FrameRenderer {
public:
    // True when the frame was drawn, false when the last one still stands.
    bool render(display::DisplayObject& root, const FrameSetup& setup);

    cairo_surface_t* surface() const { return renderer_.surface(); }
    bool writePng(const std::string& path) const { return renderer_.writePng(path); }

private:
    CairoRenderer renderer_;
    std::optional<FrameSetup> lastSetup_;
    const display::DisplayObject* lastRoot_ = nullptr;
};

}  // namespace view::render
