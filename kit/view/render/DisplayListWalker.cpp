#include "kit/view/render/DisplayListWalker.h"

#include <algorithm>
#include <cmath>

#include "kit/view/display/Bitmap.h"
#include "kit/view/display/DisplayObjectContainer.h"
#include "kit/view/display/Graphics.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/render/DrawingRules.h"
#include "kit/view/render/LayerBounds.h"
#include "kit/view/render/MaskBounds.h"
#include "kit/view/text/TextField.h"

namespace view::render {

namespace {

// Ends what a scope began, also when the drawing between raises.
class MaskScope {
public:
    MaskScope(Renderer& renderer, const MaskSetup& setup) : renderer_(renderer), needs_(renderer_.beginMask(setup)) {}
    ~MaskScope() { renderer_.endMask(); }
    MaskScope(const MaskScope&) = delete;
    MaskScope& operator=(const MaskScope&) = delete;

    MaskNeeds needs() const { return needs_; }

private:
    Renderer& renderer_;
    MaskNeeds needs_;
};

class LayerScope {
public:
    LayerScope(Renderer& renderer, const LayerEffects& effects)
        : renderer_(renderer), begun_(renderer_.beginLayer(effects)) {}
    ~LayerScope() {
        if (begun_) renderer_.endLayer();
    }
    LayerScope(const LayerScope&) = delete;
    LayerScope& operator=(const LayerScope&) = delete;

    // False when the renderer refused the layer: the content is drawn as it would be without one.
    bool begun() const { return begun_; }

private:
    Renderer& renderer_;
    bool begun_;
};

// Masks are placed by their own parents, which may move while the objects they clip stand still.
bool holdsMasks(const display::DisplayObject& object) {
    return std::ranges::any_of(object.displayedChildren(), [](const auto& child) {
        return child->mask() || child->isMask() || holdsMasks(*child);
    });
}

// Text is laid out where it is drawn: its pixels do not simply move with it (see MovedLayerPixels).
bool holdsText(const display::DisplayObject& object) {
    if (dynamic_cast<const text::TextField*>(&object)) return true;
    return std::ranges::any_of(object.displayedChildren(), [](const auto& child) { return holdsText(*child); });
}

}  // namespace

void DisplayListWalker::renderFrame(const display::DisplayObject& root, const FrameSetup& setup) {
    rootMatrix_ = setup.rootMatrix;
    maskPlacements_.clear();
    renderer_.beginFrame(setup);
    TransformStack stack({setup.rootMatrix, {}});
    renderObject(root, stack);
    renderer_.endFrame();
}

void DisplayListWalker::renderObject(const display::DisplayObject& object, TransformStack& stack) {
    const RegionCulling::Scope culled(culling_, object);
    if (culled.paintsNothing() || !object.visible() || object.isMask() || !withinBudget(object)) return;
    TransformStack::Scope scope(stack, object.matrix(), object.colorTransform());
    if (hidesEverything(stack.top().colorTransform)) return;
    if (object.mask()) {
        renderMasked(object, stack);
        return;
    }
    renderWithEffects(object, stack);
}

void DisplayListWalker::renderMasked(const display::DisplayObject& object, TransformStack& stack) {
    const display::DisplayObject& mask = *object.mask();
    const MaskPlacement& placement = placementOf(mask);
    const geom::Matrix& matrix = stack.top().matrix;
    const MaskedPatterns patterns = maskedContentPatterns(object, matrix);
    MaskScope maskScope(renderer_, {&mask, placement.matrix, placement.bounds,
                                    maskedContentBounds(object, matrix, FilterSpace{rootMatrix_}), patterns.bounds,
                                    patterns.placement, maskedContentBackdrop(object)});
    if (maskScope.needs() == MaskNeeds::Nothing) return;
    if (maskScope.needs() == MaskNeeds::ShapeAndContent) renderMaskShape(mask, placement);
    renderer_.beginMaskedContent();
    renderWithEffects(object, stack);
}

void DisplayListWalker::renderWithEffects(const display::DisplayObject& object, TransformStack& stack) {
    if (!needsLayer(object)) {
        renderOwnAndChildren(object, stack);
        return;
    }
    const RenderState& state = stack.top();
    const std::optional<KeptLayer> kept = keptLayerOf(object, state.matrix);
    // A layer's content passed over where the frame is not drawn is not all there. One whose drawing
    // changed in this frame is likely to change in the next: its image is made only where this part of
    // the frame needs it, and not kept. One that only moved or changed colour is kept: its image holds
    // neither. Yet one whose object moves by parts of a pixel (or turns, or grows) from frame to frame
    // is likely to move so again: it too is made only where needed, and kept only when that is all.
    const bool keepable = kept && !object.drawingMarkedBelow() && !holdsMasks(object);
    LayerEffects effects{object.blendMode(),
                         object.filters(),
                         state.colorTransform,
                         layerContentBounds(object, state.matrix, FilterSpace{rootMatrix_}),
                         keepable ? LayerExtent::Visible : LayerExtent::DrawnPart,
                         std::nullopt};
    if (kept) {
        const KeptLayerUse use = renderer_.drawKeptLayer(effects, *kept);
        if (use == KeptLayerUse::Composited) return;
        if (use == KeptLayerUse::DrawMoving) effects.extent = LayerExtent::DrawnPart;
    }
    if (effects.extent == LayerExtent::DrawnPart)
        effects.patternBounds = layerContentPatternBounds(object, state.matrix);
    const LayerScope layer(renderer_, effects);
    if (!layer.begun()) {
        renderOwnAndChildren(object, stack);
        return;
    }
    TransformStack::LayerScope inside(stack);
    const std::size_t passedOverBefore = passedOver();
    renderOwnAndChildren(object, stack);
    if (keepable && passedOver() == passedOverBefore) renderer_.keepLayer(*kept);
}

std::optional<KeptLayer> DisplayListWalker::keptLayerOf(const display::DisplayObject& object,
                                                        const geom::Matrix& matrix) const {
    if (keeping_ == LayerKeeping::Off) return std::nullopt;
    std::weak_ptr<const display::DisplayObject> weak = object.weak_from_this();
    if (weak.expired()) return std::nullopt;
    return KeptLayer{std::move(weak), object.drawingMarkCount(), matrix,
                     holdsText(object) ? MovedLayerPixels::DrawnAfresh : MovedLayerPixels::Follow};
}

std::size_t DisplayListWalker::passedOver() const {
    return culling_ ? culling_->passedOver() : 0;
}

void DisplayListWalker::renderOwnAndChildren(const display::DisplayObject& object, TransformStack& stack) {
    if (const auto* sprite = dynamic_cast<const display::Sprite*>(&object)) {
        if (const std::optional<Scale9Grid> grid = Scale9Grid::of(*sprite)) {
            renderThroughGrid(object, *grid, stack);
            return;
        }
    }
    renderContent(object, stack.top());
    const auto children = object.displayedChildren();
    const auto firstPainting = [&](std::size_t index) {
        return culling_ ? culling_->firstPainting(children, index) : index;
    };
    for (std::size_t index = firstPainting(0); index < children.size(); index = firstPainting(index + 1))
        renderObject(*children[index], stack);
}

// The sprite's own drawing and its plain shape children go through the grid; other children are drawn
// as they are. A timeline gives a sprite with a grid a copy of its lowest shape as its own drawing;
// that copy is left out, so the shape is painted once, where it stands.
void DisplayListWalker::renderThroughGrid(const display::DisplayObject& sprite, const Scale9Grid& grid,
                                          TransformStack& stack) {
    const auto drawMapped = [&](const display::Graphics& source, const geom::Matrix& placement) {
        display::Graphics mapped;
        grid.map(source, placement, mapped);
        if (!mapped.isEmpty()) renderer_.drawGraphics(mapped, stack.top());
    };
    const display::Graphics& own = *sprite.contentGraphics();
    const auto children = sprite.displayedChildren();
    const bool ownIsShapeCopy = !own.isEmpty() && std::ranges::any_of(children, [&](const auto& child) {
        return Scale9Grid::stretches(*child) && child->contentGraphics()->commands() == own.commands();
    });
    if (!ownIsShapeCopy) drawMapped(own, {});
    for (const auto& child : children) {
        if (!Scale9Grid::stretches(*child)) {
            renderObject(*child, stack);
            continue;
        }
        if (!withinBudget(*child)) continue;
        TransformStack::Scope scope(stack, {}, child->colorTransform());
        drawMapped(*child->contentGraphics(), child->matrix());
    }
}

void DisplayListWalker::renderContent(const display::DisplayObject& object, const RenderState& state) {
    if (const display::Graphics* graphics = object.contentGraphics(); graphics && !graphics->isEmpty()) {
        renderer_.drawGraphics(*graphics, state);
    }
    if (const auto* bitmap = dynamic_cast<const display::Bitmap*>(&object); bitmap && bitmap->bitmapData()) {
        const RenderState placed{snapped(state.matrix, bitmap->pixelSnapping()), state.colorTransform};
        renderer_.drawBitmap(*bitmap->bitmapData(),
                             bitmap->smoothing() ? display::Smoothing::On : display::Smoothing::Off, placed);
    }
    if (const auto* field = dynamic_cast<const text::TextField*>(&object)) renderer_.drawTextField(*field, state);
}

// A mask sits where its own parents put it, whatever object it clips; one that left the display list,
// where the parent it last had puts it now.
const DisplayListWalker::MaskPlacement& DisplayListWalker::placementOf(const display::DisplayObject& mask) {
    if (const auto found = maskPlacements_.find(&mask); found != maskPlacements_.end()) return found->second;
    const geom::Matrix outer = mask.lastOwnersMatrix().concatenated(rootMatrix_);
    const geom::Matrix matrix = mask.matrix().concatenated(outer);
    return maskPlacements_.emplace(&mask, MaskPlacement{outer, matrix, maskShapeBounds(mask, matrix)}).first->second;
}

// Only a mask's shape counts, so its visibility and colours do not.
void DisplayListWalker::renderMaskShape(const display::DisplayObject& mask, const MaskPlacement& placement) {
    TransformStack stack({placement.outer, {}});
    renderCoverage(mask, stack);
}

void DisplayListWalker::renderCoverage(const display::DisplayObject& object, TransformStack& stack) {
    TransformStack::Scope scope(stack, object.matrix(), {});
    renderContent(object, stack.top());
    for (const auto& child : object.displayedChildren()) {
        if (child->visible()) renderCoverage(*child, stack);
    }
}

}  // namespace view::render
