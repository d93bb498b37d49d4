#pragma once

#include <optional>
#include <unordered_map>

#include "kit/view/display/DisplayObject.h"
#include "kit/view/render/DrawingBudget.h"
#include "kit/view/render/RegionCulling.h"
#include "kit/view/render/Renderer.h"
#include "kit/view/render/Scale9Grid.h"
#include "kit/view/render/TransformStack.h"

namespace view::render {

// Whether the walker offers the renderer to keep layer images from frame to frame. Only a caller that
// clears the tree's change marks right after each frame it draws, and marks the changes that are only
// counted before it (as the frame renderer does with its damage tracker), may turn it on: a layer is
// taken as unchanged while its object's mark count stands.
enum class LayerKeeping { Off, On };

// Turns a display tree into renderer calls, bottom to top: each visible object's own drawing or picture,
// then what it shows above it, with concatenated transforms, masks and layers. An object serving as a
// mask is drawn only as the mask of the objects it clips.
class DisplayListWalker {
public:
    explicit DisplayListWalker(Renderer& renderer) : renderer_(renderer) {}
    // Skips the objects that `culling` finds paint nothing where the frame is drawn.
    DisplayListWalker(Renderer& renderer, RegionCulling& culling) : renderer_(renderer), culling_(&culling) {}
    DisplayListWalker(Renderer& renderer, RegionCulling* culling, LayerKeeping keeping)
        : renderer_(renderer), culling_(culling), keeping_(keeping) {}
    // Leaves out the objects past the drawing budget that `budget` planned for the frame.
    DisplayListWalker(Renderer& renderer, RegionCulling* culling, LayerKeeping keeping, const DrawingBudget& budget)
        : renderer_(renderer), culling_(culling), keeping_(keeping), budget_(&budget) {}

    void renderFrame(const display::DisplayObject& root, const FrameSetup& setup);

private:
    void renderObject(const display::DisplayObject& object, TransformStack& stack);
    bool withinBudget(const display::DisplayObject& object) const { return !budget_ || budget_->draws(object); }
    void renderMasked(const display::DisplayObject& object, TransformStack& stack);
    void renderWithEffects(const display::DisplayObject& object, TransformStack& stack);
    // The object of a layer as the renderer may keep its image; none when it may not.
    std::optional<KeptLayer> keptLayerOf(const display::DisplayObject& object, const geom::Matrix& matrix) const;
    std::size_t passedOver() const;
    // The object's own drawing and its children, through its scale-9 grid when it has one.
    void renderOwnAndChildren(const display::DisplayObject& object, TransformStack& stack);
    void renderContent(const display::DisplayObject& object, const RenderState& state);
    void renderThroughGrid(const display::DisplayObject& sprite, const Scale9Grid& grid, TransformStack& stack);
    // Where a mask sits in the frame: the matrix of its parents and its own, and its shape's bounds.
    struct MaskPlacement {
        geom::Matrix outer;
        geom::Matrix matrix;
        std::optional<geom::Rectangle> bounds;
    };
    const MaskPlacement& placementOf(const display::DisplayObject& mask);
    void renderMaskShape(const display::DisplayObject& mask, const MaskPlacement& placement);
    void renderCoverage(const display::DisplayObject& object, TransformStack& stack);

    Renderer& renderer_;
    RegionCulling* culling_ = nullptr;
    LayerKeeping keeping_ = LayerKeeping::Off;
    const DrawingBudget* budget_ = nullptr;
    geom::Matrix rootMatrix_;
    // The masks placed in the frame being rendered: a mask clipping many objects is placed once.
    std::unordered_map<const display::DisplayObject*, MaskPlacement> maskPlacements_;
};

}  // namespace view::render
