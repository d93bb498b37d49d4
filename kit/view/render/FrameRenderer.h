#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/view/display/DisplayObject.h"
#include "kit/view/display/Stage.h"
#include "kit/view/render/CairoRenderer.h"
#include "kit/view/render/DamageRegion.h"
#include "kit/view/render/DamageTracker.h"
#include "kit/view/render/DisplayListWalker.h"
#include "kit/view/render/RenderThreads.h"

namespace view::render {

// The frame of a stage drawn `scale` times its size, on the stage's colour.
FrameSetup stageFrameSetup(const display::Stage& stage, double scale);

// How a frame renderer spreads its work over threads.
struct FrameThreading {
    // Threads drawing at once, the caller's included; 0: the machine's cores, at most 4.
    std::size_t threads = 0;
    // Frames that draw fewer pixels than this are drawn by one thread.
    long long bandingArea = 1'000'000;
};

// Renders a display tree into a frame with cairo. Only the part of the frame that changed since the
// last frame is drawn again (the damage); when nothing in the tree changed and the frame setup is the
// same, the last frame stands. Large damage is cut into horizontal bands drawn on several threads at
// once, each by a renderer of its own.
class FrameRenderer {
public:
    FrameRenderer();
    explicit FrameRenderer(const FrameThreading& threading);
    // Keeping layer images from frame to frame is on unless turned off (to compare frames without it).
    FrameRenderer(const FrameThreading& threading, LayerKeeping keeping);
    ~FrameRenderer();

    // True when the frame was drawn, false when the last one still stands.
    bool render(display::DisplayObject& root, const FrameSetup& setup);
    // Where the last render drew, cut to the frame; empty when it drew nothing.
    const DamageRegion& damage() const { return damage_; }

    cairo_surface_t* surface() const { return frame_.get(); }
    // What became of layer images in the last frame drawn, over all its parts.
    const CairoRenderer::LayerStatistics& layerStatistics() const { return layerStatistics_; }
    // What the drawings of the last frame drawn cost, and what they may.
    const DrawingBudget& drawingBudget() const { return drawingBudget_; }
    // What a frame's drawings may cost from the next frame on (tests ask for less than the built-in limit).
    void setDrawingLimits(const DrawingLimits& limits) { drawingBudget_ = DrawingBudget(limits); }
    // Writes the last frame with the kit's PNG writer (PngWriter.h); false when there is no frame or the
    // file cannot be written, and then no file of ours is left behind.
    bool writePng(const std::string& path) const;

private:
    void prepareFrame(const FrameSetup& setup);
    // Counts the drawing work of the frame; a frame past the budget, or the first after one, is drawn
    // whole, since what it leaves out changes with anything before the cut.
    void planDrawing(const display::DisplayObject& root, const FrameSetup& setup);
    void draw(const display::DisplayObject& root, const FrameSetup& setup);
    std::vector<PixelRectangle> bands();
    void prepareRunnerFrames(std::size_t runners);

    FrameThreading threading_;
    LayerKeeping keeping_ = LayerKeeping::On;
    SurfaceHandle frame_;
    DamageTracker tracker_;
    DamageRegion damage_;
    DrawingBudget drawingBudget_;
    SkippedFills skippedFills_;
    // Tinted pixels and gradient tables, shared by the renderers of all threads.
    std::shared_ptr<SharedPaintCache> sharedCache_ = std::make_shared<SharedPaintCache>();
    // One renderer per thread, made when first needed.
    std::vector<std::unique_ptr<CairoRenderer>> renderers_;
    std::unique_ptr<RenderThreads> threads_;
    // Where each runner draws its bands, which are then copied into the frame.
    std::vector<SurfaceHandle> runnerFrames_;
    CairoRenderer::LayerStatistics layerStatistics_;
    std::optional<FrameSetup> lastSetup_;
    const display::DisplayObject* lastRoot_ = nullptr;
};

}  // namespace view::render
