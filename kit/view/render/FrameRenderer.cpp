#include "kit/view/render/FrameRenderer.h"

#include <cmath>

#include "kit/view/render/DisplayListWalker.h"

namespace view::render {

FrameSetup stageFrameSetup(const display::Stage& stage, double scale) {
    return {static_cast<int>(std::ceil(stage.stageWidth() * scale)),
            static_cast<int>(std::ceil(stage.stageHeight() * scale)), 0xFF000000u | stage.color(),
            geom::Matrix{scale, 0, 0, scale, 0, 0}};
}

bool FrameRenderer::render(display::DisplayObject& root, const FrameSetup& setup) {
    const bool sameFrame = lastSetup_ == setup && lastRoot_ == &root && renderer_.surface();
    if (sameFrame && !root.changedSinceRender()) return false;
    DisplayListWalker(renderer_).renderFrame(root, setup);
    root.markRendered();
    lastSetup_ = setup;
    lastRoot_ = &root;
    return true;
}

}  // namespace view::render
