#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kit/view/render/CairoHandles.h"
#include "kit/view/render/CairoPainter.h"
#include "kit/view/render/FilterGeometry.h"
#include "kit/view/render/PixelRectangle.h"
#include "kit/view/render/Renderer.h"
#include "kit/view/render/TextFieldPainter.h"

namespace view::render {

// Draws into one premultiplied ARGB32 image surface per frame, kept until the next frame begins.
// Masks are drawn as coverage into A8 surfaces; the masked content goes through an offscreen group.
// Layers (filters, blend modes) are offscreen images sized to their content and filter reach.
class CairoRenderer : public Renderer {
public:
    CairoRenderer() = default;
    // Reports skipped fills to `skippedFills`, which renderers drawing parts of one frame share.
    explicit CairoRenderer(SkippedFills& skippedFills) : skippedFills_(&skippedFills) {}
    CairoRenderer(const CairoRenderer&) = delete;
    CairoRenderer& operator=(const CairoRenderer&) = delete;

    // Draws the frames that follow into the caller's ARGB32 pixels (a frame of `frameWidth` x
    // `frameHeight`, rows of `stride` bytes), and there only inside `area`: the pixels around it stay
    // as they are, so renderers given areas apart can draw into one frame at once.
    void drawInto(unsigned char* frameData, int frameWidth, int frameHeight, int stride, const PixelRectangle& area);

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
    void clipToArea(cairo_t* context) const;
    geom::Rectangle reachableArea() const;
    PaintState paintState(const RenderState& state);

    // The frame's pixels: an image of this renderer's own, or the rows of the caller's it draws into.
    SurfaceHandle surface_;
    std::optional<PixelRectangle> area_;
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
    BlurWorkspace blurWorkspace_;
    TextFieldPainter textFieldPainter_;
    SkippedFills ownSkippedFills_;
    SkippedFills* skippedFills_ = &ownSkippedFills_;
};

}  // namespace view::render
