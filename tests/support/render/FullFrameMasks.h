#pragma once

#include "kit/view/render/Renderer.h"

namespace view::render::testing {

// Hands every call on to another renderer, with every mask drawn afresh for each object it clips and
// over all that is visible: the plain way of masking, for comparing the pixels of a renderer that
// shares and sizes its mask images.
class FullFrameMasks : public Renderer {
public:
    explicit FullFrameMasks(Renderer& renderer) : renderer_(renderer) {}

    void beginFrame(const FrameSetup& setup) override { renderer_.beginFrame(setup); }
    void drawGraphics(const display::Graphics& graphics, const RenderState& state) override {
        renderer_.drawGraphics(graphics, state);
    }
    void drawBitmap(const display::BitmapData& bitmapData, display::Smoothing smoothing,
                    const RenderState& state) override {
        renderer_.drawBitmap(bitmapData, smoothing, state);
    }
    void drawTextField(const text::TextField& field, const RenderState& state) override {
        renderer_.drawTextField(field, state);
    }
    MaskNeeds beginMask(const MaskSetup& setup) override {
        MaskSetup everywhere;  // no identity to share by, no bounds, placed by the visible area
        everywhere.matrix = setup.matrix;
        everywhere.backdrop = setup.backdrop;
        return renderer_.beginMask(everywhere);
    }
    void beginMaskedContent() override { renderer_.beginMaskedContent(); }
    void endMask() override { renderer_.endMask(); }
    bool beginLayer(const LayerEffects& effects) override { return renderer_.beginLayer(effects); }
    void endLayer() override { renderer_.endLayer(); }
    void endFrame() override { renderer_.endFrame(); }

private:
    Renderer& renderer_;
};

}  // namespace view::render::testing
