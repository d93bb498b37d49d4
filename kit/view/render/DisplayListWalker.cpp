#include "kit/view/render/DisplayListWalker.h"

#include <cmath>

#include "kit/view/display/Bitmap.h"
#include "kit/view/display/DisplayObjectContainer.h"
#include "kit/view/display/Graphics.h"
#include "kit/view/text/TextField.h"

namespace view::render {

namespace {

bool needsLayer(const display::DisplayObject& object) {
    const auto mode = object.blendMode().value();
    const bool blends = mode != display::BlendMode::Normal && mode != display::BlendMode::Layer;
    return blends || !object.filters().empty();
}

// Bitmaps drawn on whole pixels stay sharp: always, or (auto) when neither scaled, rotated nor skewed.
geom::Matrix snapped(const geom::Matrix& matrix, display::PixelSnapping snapping) {
    const bool natural = matrix.a == 1 && matrix.b == 0 && matrix.c == 0 && matrix.d == 1;
    if (snapping == display::PixelSnapping::Never) return matrix;
    if (snapping == display::PixelSnapping::Auto && !natural) return matrix;
    geom::Matrix result = matrix;
    result.tx = std::round(result.tx);
    result.ty = std::round(result.ty);
    return result;
}

// Ends what a scope began, also when the drawing between raises.
class MaskScope {
public:
    explicit MaskScope(Renderer& renderer) : renderer_(renderer) { renderer_.beginMask(); }
    ~MaskScope() { renderer_.endMask(); }
    MaskScope(const MaskScope&) = delete;
    MaskScope& operator=(const MaskScope&) = delete;

private:
    Renderer& renderer_;
};

class LayerScope {
public:
    LayerScope(Renderer& renderer, const LayerEffects& effects) : renderer_(renderer) { renderer_.beginLayer(effects); }
    ~LayerScope() { renderer_.endLayer(); }
    LayerScope(const LayerScope&) = delete;
    LayerScope& operator=(const LayerScope&) = delete;

private:
    Renderer& renderer_;
};

}  // namespace

void DisplayListWalker::renderFrame(const display::DisplayObject& root, const FrameSetup& setup) {
    rootMatrix_ = setup.rootMatrix;
    renderer_.beginFrame(setup);
    TransformStack stack({setup.rootMatrix, {}});
    renderObject(root, stack);
    renderer_.endFrame();
}

void DisplayListWalker::renderObject(const display::DisplayObject& object, TransformStack& stack) {
    if (!object.visible() || object.isMask()) return;
    TransformStack::Scope scope(stack, object.matrix(), object.colorTransform());
    if (stack.top().colorTransform.alphaMultiplier <= 0 && stack.top().colorTransform.alphaOffset <= 0) return;
    if (object.mask()) {
        renderMasked(object, stack);
        return;
    }
    renderWithEffects(object, stack);
}

void DisplayListWalker::renderMasked(const display::DisplayObject& object, TransformStack& stack) {
    MaskScope maskScope(renderer_);
    renderMaskShape(*object.mask());
    renderer_.beginMaskedContent();
    renderWithEffects(object, stack);
}

void DisplayListWalker::renderWithEffects(const display::DisplayObject& object, TransformStack& stack) {
    std::optional<LayerScope> layer;
    if (needsLayer(object)) layer.emplace(renderer_, LayerEffects{object.blendMode(), object.filters()});
    renderContent(object, stack.top());
    for (const auto& child : object.displayedChildren()) renderObject(*child, stack);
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

// A mask sits where its own parents put it, whatever object it clips; only its shape counts, so its
// visibility and colours do not.
void DisplayListWalker::renderMaskShape(const display::DisplayObject& mask) {
    const auto parent = mask.parent();
    const geom::Matrix outer = parent ? parent->concatenatedMatrix() : geom::Matrix{};
    TransformStack stack({outer.concatenated(rootMatrix_), {}});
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
