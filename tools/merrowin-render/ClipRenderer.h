#pragma once

#include <cairo.h>

#include <memory>
#include <string>

#include "kit/core/app/Clock.h"
#include "kit/view/display/MovieClip.h"
#include "kit/view/display/Stage.h"
#include "kit/view/render/FrameRenderer.h"

namespace render_tool {

// Shows frames of one clip on a white stage of its own, the clip at (0, 0) scaled by `scale`, and
// draws the stage with the view kit's cairo renderer.
class ClipRenderer {
public:
    ClipRenderer(std::shared_ptr<view::display::MovieClip> clip, int width, int height, double scale);

    // Stops the clip at the frame (gotoAndStop) and draws the stage. The pixels stay until the next
    // render.
    cairo_surface_t* render(int frame);
    // Writes the last frame drawn; false when it cannot be written.
    bool writePng(const std::string& path) const { return renderer_.writePng(path); }

    const std::shared_ptr<view::display::MovieClip>& clip() const { return clip_; }
    const view::render::FrameRenderer& frameRenderer() const { return renderer_; }

private:
    std::shared_ptr<core::app::ManualClock> clock_;
    std::shared_ptr<view::display::Stage> stage_;
    std::shared_ptr<view::display::MovieClip> clip_;
    view::render::FrameRenderer renderer_;
};

}  // namespace render_tool
