#pragma once

#include <string>
#include <vector>

#include "kit/view/render/Renderer.h"

namespace view::render {

// Logs each call with the state it carries, one line per call, for tests of draw order and state.
class RecordingRenderer : public Renderer {
public:
    void beginFrame(const FrameSetup& setup) override;
    void drawGraphics(const display::Graphics& graphics, const RenderState& state) override;
    void drawBitmap(const display::BitmapData& bitmapData, display::Smoothing smoothing,
                    const RenderState& state) override;
    void drawTextField(const text::TextField& field, const RenderState& state) override;
    MaskNeeds beginMask(const MaskSetup& setup) override;
    void beginMaskedContent() override;
    void endMask() override;
    bool beginLayer(const LayerEffects& effects) override;
    void endLayer() override;
    void endFrame() override;

    // Lines such as "graphics #1 matrix(1 0 0 1 10 20) alpha 0.5", "bitmap 4x4 smooth matrix(...)",
    // "textField 100x25 \"Hello\" matrix(...)",
    // "beginMask", "beginLayer multiply filters 1 alpha 0.5 bounds(0 0 10 10)".
    const std::vector<std::string>& calls() const { return calls_; }
    // The drawings passed, in order, to find them by identity.
    const std::vector<const display::Graphics*>& graphicsDrawn() const { return graphicsDrawn_; }
    const std::vector<RenderState>& statesDrawn() const { return statesDrawn_; }
    // The masks begun, in order; each is asked for its shape and its content.
    const std::vector<MaskSetup>& masksBegun() const { return masksBegun_; }

private:
    std::string describe(const RenderState& state) const;

    std::vector<std::string> calls_;
    std::vector<const display::Graphics*> graphicsDrawn_;
    std::vector<RenderState> statesDrawn_;
    std::vector<MaskSetup> masksBegun_;
};

}  // namespace view::render
