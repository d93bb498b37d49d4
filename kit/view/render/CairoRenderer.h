#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/view/render/CairoHandles.h"
#include "kit/view/render/CairoPainter.h"
#include "kit/view/render/FilterGeometry.h"
#include "kit/view/render/FilterPainter.h"
#include "kit/view/render/Renderer.h"
#include "kit/view/render/TextFieldPainter.h"

namespace view::render {

// Draws into one premultiplied ARGB32 image surface per frame, kept until the next frame begins.
// Masks are drawn as coverage into A8 surfaces; the masked content goes through an offscreen group.
// Layers (filters, blend modes) are offscreen images sized to their content and filter reach.
class CairoRenderer : public Renderer {
public:
    CairoRenderer() = default;
    // A renderer that shares its plain-pixel cache with others (the bands of one frame, say).
    explicit CairoRenderer(std::shared_ptr<SharedPaintCache> sharedCache) : paintCache_(std::move(sharedCache)) {}

    void beginFrame(const FrameSetup& setup) override;
    void drawGraphics(const display::Graphics& graphics, const RenderState& state) override;
    void drawBitmap(const display::BitmapData& bitmapData, display::Smoothing smoothing,
                    const RenderState& state) override;
    void drawTextField(const text::TextField& field, const RenderState& state) override;
    void beginMask() override;
    void beginMaskedContent() override;
    void endMask() override;
    void beginLayer(const LayerEffects& effects) override;
    void endLayer() override;
    void endFrame() override;

    // The last frame's pixels; null before the first frame.
    cairo_surface_t* surface() const { return surface_.get(); }
    // Writes the last frame as a PNG file; false when there is none or it cannot be written.
    bool writePng(const std::string& path) const;

private:
    // Where draws go: the frame (or a group pushed on it), or the coverage of a mask being drawn.
    struct Target {
        cairo_t* context;
        PaintMode mode;
    };

    cairo_t* context() const { return targets_.back().context; }
    PaintState paintState(const RenderState& state);

    SurfaceHandle surface_;
    ContextHandle frameContext_;
    std::vector<Target> targets_;
    // The masks begun, innermost last: the coverage drawn, and whether their content has begun.
    struct PendingMask {
        SurfaceHandle coverage;
        ContextHandle context;
        bool contentBegun = false;
    };
    std::vector<PendingMask> masks_;
    // The layers begun, innermost last: their effects and the image their content is drawn into.
    struct OpenLayer {
        LayerEffects effects;
        SurfaceHandle surface;
        ContextHandle context;
    };
    std::vector<OpenLayer> layers_;
    FilterSpace filterSpace_;
    FilterWorkspace filterWorkspace_;
    TextFieldPainter textFieldPainter_;
    SkippedFills skippedFills_;
    RendererPaintCache paintCache_;
};

}  // namespace view::render
