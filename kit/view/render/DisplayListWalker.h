#pragma once

#include "kit/view/display/DisplayObject.h"
#include "kit/view/render/RegionCulling.h"
#include "kit/view/render/Renderer.h"
#include "kit/view/render/Scale9Grid.h"
#include "kit/view/render/TransformStack.h"

namespace view::render {

// Turns a display tree into renderer calls, bottom to top: each visible object's own drawing or picture,
// then what it shows above it, with concatenated transforms, masks and layers. An object serving as a
// mask is drawn only as the mask of the objects it clips.
class DisplayListWalker {
public:
    explicit DisplayListWalker(Renderer& renderer) : renderer_(renderer) {}
    // Skips the objects that `culling` finds paint nothing where the frame is drawn.
    DisplayListWalker(Renderer& renderer, RegionCulling& culling) : renderer_(renderer), culling_(&culling) {}

    void renderFrame(const display::DisplayObject& root, const FrameSetup& setup);

private:
    void renderObject(const display::DisplayObject& object, TransformStack& stack);
    void renderMasked(const display::DisplayObject& object, TransformStack& stack);
    void renderWithEffects(const display::DisplayObject& object, TransformStack& stack);
    // The object's own drawing and its children, through its scale-9 grid when it has one.
    void renderOwnAndChildren(const display::DisplayObject& object, TransformStack& stack);
    void renderContent(const display::DisplayObject& object, const RenderState& state);
    void renderThroughGrid(const display::DisplayObject& sprite, const Scale9Grid& grid, TransformStack& stack);
    void renderMaskShape(const display::DisplayObject& mask);
    void renderCoverage(const display::DisplayObject& object, TransformStack& stack);

    Renderer& renderer_;
    RegionCulling* culling_ = nullptr;
    geom::Matrix rootMatrix_;
};

}  // namespace view::render
