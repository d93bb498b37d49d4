/*
 * Stages one clip for frame-by-frame drawing: the constructor puts it on a white stage driven by a
 * manual clock, and each render jumps the clip to a frame and redraws that stage.
 */
#include "tools/merrowin-render/ClipRenderer.h"

namespace render_tool {

ClipRenderer::ClipRenderer(std::shared_ptr<view::display::MovieClip> clip, int width, int height, double scale)
    : clock_(std::make_shared<core::app::ManualClock>()),
      stage_(view::display::Stage::create(clock_, width, height)),
      clip_(std::move(clip)) {
    stage_->setColor(0xFFFFFF);
    clip_->setX(0);
    clip_->setY(0);
    clip_->setScaleX(scale);
    clip_->setScaleY(scale);
    stage_->addChild(clip_);
}

cairo_surface_t* ClipRenderer::render(int frame) {
    clip_->gotoAndStop(core::Value(frame));
    renderer_.render(*stage_, view::render::stageFrameSetup(*stage_, 1));
    return renderer_.surface();
}

}  // namespace render_tool
