#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kit/view/render/CairoHandles.h"
#include "kit/view/render/CairoPainter.h"
#include "kit/view/render/FilterGeometry.h"
#include "kit/view/render/FilterPainter.h"
#include "kit/view/render/KeptLayers.h"
#include "kit/view/render/LayerBudget.h"
#include "kit/view/render/MaskCoverages.h"
#include "kit/view/render/PixelRectangle.h"
#include "kit/view/render/Renderer.h"
#include "kit/view/render/ScratchImage.h"
#include "kit/view/render/TextFieldPainter.h"

namespace view::render {

// Draws into one premultiplied ARGB32 image surface per frame, kept until the next frame begins.
// Masks are drawn as coverage into A8 images, each mask once per frame however many objects it clips;
// the masked content is drawn into an image of its own over where it can show through the mask (and
// what it needs beyond that to sample gradients and pictures as on the frame), which starts as a copy
// of what lies below when the content blends with that; where the coverage is full all over that
// region, the content is drawn straight into what lies below instead, cut to the region.
// Layers (filters, blend modes) are offscreen images sized to their content and filter reach; what they
// may cost is bounded (LayerBudget), and a layer past that is left out, its content drawn without it.
// The filtered image of a layer drawn whole may be kept (KeptLayers) and composited in a later frame
// in place of the layer, while its object and the frame's filter space stay as they were.
class CairoRenderer : public Renderer {
public:
    CairoRenderer() = default;
    // A renderer that shares its plain-pixel cache with others.
    explicit CairoRenderer(std::shared_ptr<SharedPaintCache> sharedCache) : paintCache_(std::move(sharedCache)) {}
    // Reports skipped fills to `skippedFills` and keeps plain pixels in `sharedCache`, both of which
    // renderers drawing parts of one frame share.
    CairoRenderer(SkippedFills& skippedFills, std::shared_ptr<SharedPaintCache> sharedCache)
        : paintCache_(std::move(sharedCache)), skippedFills_(&skippedFills) {}
    CairoRenderer(const CairoRenderer&) = delete;
    CairoRenderer& operator=(const CairoRenderer&) = delete;

    // Draws the frames that follow into the caller's ARGB32 pixels (a frame of `frameWidth` x
    // `frameHeight`, rows of `stride` bytes), and there only inside `area`: the pixels around it stay
    // as they are, so renderers given areas apart can draw into one frame at once. A renderer drawing
    // parts keeps its caches through the frames it draws; endFrameParts() ends the whole frame.
    void drawInto(unsigned char* frameData, int frameWidth, int frameHeight, int stride, const PixelRectangle& area);
    // Ends a frame drawn in parts: forgets the text layouts and paint entries none of its parts used
    // (and none used for a while). The shared plain-pixel cache is left to its owner to sweep.
    void endFrameParts();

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
    KeptLayerUse drawKeptLayer(const LayerEffects& effects, const KeptLayer& kept) override;
    void keepLayer(const KeptLayer& kept) override;
    void endFrame() override;

    // The last frame's pixels; null before the first frame.
    cairo_surface_t* surface() const { return surface_.get(); }
    // Writes the last frame as a PNG file; false when there is none or it cannot be written.
    bool writePng(const std::string& path) const;

    // What the masks of the last frame cost, for tests of their sizes and sharing.
    struct MaskStatistics {
        int coveragesDrawn = 0;           // mask shapes drawn into a coverage
        int drawnStraight = 0;            // masked objects drawn straight into what lies below
        std::int64_t coveragePixels = 0;  // the pixels of those coverages
        std::int64_t contentPixels = 0;   // the pixels of the images masked content was drawn into
        std::int64_t largestContent = 0;  // the pixels of the largest of them
        std::int64_t backdropPixels = 0;  // the pixels copied from below into those images
    };
    const MaskStatistics& maskStatistics() const { return maskStatistics_; }

    // What became of layer images in the last frame, for tests and measures of keeping them.
    struct LayerStatistics {
        int layersDrawn = 0;   // layers drawn and filtered afresh
        int layersKept = 0;    // filtered images kept for later frames
        int layersReused = 0;  // layers composited from an image kept earlier
        int layersDrawnInPart = 0;  // of the layers drawn, those made only where a part of the frame needs

        LayerStatistics& operator+=(const LayerStatistics& other) {
            layersDrawn += other.layersDrawn;
            layersDrawnInPart += other.layersDrawnInPart;
            layersKept += other.layersKept;
            layersReused += other.layersReused;
            return *this;
        }
    };
    const LayerStatistics& layerStatistics() const { return layerStatistics_; }

    // What layers may cost from the next frame on (tests ask for less than the built-in limits).
    void setLayerLimits(const LayerLimits& limits) { layerBudget_ = LayerBudget(limits); }

    // How content is drawn where its mask's coverage is full all over where it can show: straight into
    // what lies below (the usual way), or through an image of its own like any masked content (for
    // tests that compare the two).
    enum class FullyCoveredContent { DrawnStraight, DrawnThroughImage };
    void setFullyCoveredContent(FullyCoveredContent way) { fullyCoveredContent_ = way; }

private:
    // Where draws go: the frame, a layer's image, masked content's image, or the coverage of a mask being drawn.
    struct Target {
        cairo_t* context;
        PaintMode mode;
    };

    cairo_t* context() const { return targets_.back().context; }
    // Where what is drawn now can show in frame pixels: the clip of the frame or layer drawn into. The
    // image of masked content is only a window onto that, so layers inside it are sized as outside it.
    geom::Rectangle visibleArea() const;
    // Whether draws go into the innermost masked content's image, or into the innermost layer's.
    bool drawingMaskedContent() const;
    bool drawingLayer() const;
    geom::Rectangle drawnArea(const geom::Rectangle& visible) const;
    void clipToArea(cairo_t* context) const;
    // Whether the content of a mask begun here blends with what lies below it.
    bool needsBackdrop(const MaskSetup& setup) const;
    PaintState paintState(const RenderState& state);

    // The frame's pixels: an image of this renderer's own, or the rows of the caller's it draws into.
    SurfaceHandle surface_;
    std::optional<PixelRectangle> area_;
    ContextHandle frameContext_;
    std::vector<Target> targets_;
    // The masks begun, innermost last: the coverage (being drawn or found drawn) and the image of the
    // content it clips, both placed over frame pixels by their device offsets. Stages: nothing can show,
    // the shape is being drawn, the coverage is at hand, the content is being drawn into its image or
    // (where the coverage is full all over the region) straight into what lies below, cut to the region.
    struct PendingMask {
        enum class Stage { Hidden, Shape, Ready, Content, StraightContent };
        Stage stage = Stage::Hidden;
        MaskCoverages::Key key;
        MaskSetup setup;
        geom::Rectangle visible;  // where the frame or layer the mask is drawn into can show
        geom::Rectangle drawn;    // what of that is drawn
        geom::Rectangle region;   // where the content can show in what is drawn, and the coverage covers
        geom::Rectangle contentArea;
        geom::Rectangle coverageArea;
        // Whether the content's image starts as a copy of what lies below the region, and so replaces
        // it through the coverage, rather than starting clear and going over it.
        bool startsFromBackdrop = false;
        // Whether the content may be drawn straight into what lies below should the coverage be full.
        bool mayDrawStraight = false;
        SurfaceHandle coverage;
        ContextHandle coverageContext;
        SurfaceHandle content;
        // Draws into the content's image, or, drawn straight, into what lies below.
        ContextHandle contentContext;
    };
    // Whether the content of a mask begun here may be drawn straight into what lies below, cut to the
    // region, should the coverage be full there.
    bool straightPossible(const MaskSetup& setup, const PendingMask& mask, const geom::Rectangle& drawn) const;
    bool coversFully(const PendingMask& mask);
    // Cuts the region to where the coverage at hand covers anything, and places the content's image
    // and the way it is drawn for that region.
    void placeContent(PendingMask& mask);
    void beginContentImage(PendingMask& mask);
    void beginStraightContent(PendingMask& mask);
    std::vector<PendingMask> masks_;
    MaskCoverages coverages_;
    MaskStatistics maskStatistics_;
    FullyCoveredContent fullyCoveredContent_ = FullyCoveredContent::DrawnStraight;
    // The layers begun, innermost last: their effects, the image their content is drawn into, and how
    // far the filters of this layer and those around it spread its pixels towards the frame.
    struct OpenLayer {
        LayerEffects effects;
        SurfaceHandle surface;
        ContextHandle context;
        FilterMargins reach;
        std::int64_t pixels = 0;
        geom::Rectangle region;
        // What of the region is filtered: all of it, or what the part of the frame being drawn needs.
        geom::Rectangle drawn;
        // What of the region its draws reach: the rows of the drawn part, all across the region, or all
        // of the region where cutting its gradients or pictures short would change their pixels (and a
        // frame drawn in parts would then differ from one drawn whole).
        geom::Rectangle reached;
        // What it and the layers inside it cost, as a kept image of it is counted.
        std::int64_t workInside = 0;
        std::int64_t openInside = 0;
        // Whether every layer inside it was made, so its image is what it should be.
        bool whole = true;
        std::optional<KeptLayer> keep;
    };
    struct LayerPlace {
        FilterMargins reach;
        geom::Rectangle region;
        geom::Rectangle drawn;
    };
    LayerPlace placeLayer(const LayerEffects& effects, std::span<const filters::BitmapFilter> applied) const;
    // Whether a layer over `region` may be had now; warns once when it may not.
    bool canHaveLayer(const geom::Rectangle& region, std::size_t filters);
    void leaveOpenLayersPartial();
    // Counts work and open pixels of a layer drawn or composited inside the open layers.
    void countInsideOpenLayers(std::int64_t work, std::int64_t openPixels);
    bool fitsKeptLayer(const KeptLayers::Entry& entry);
    // False when the filters could not be applied.
    bool applyLayerEffects(const OpenLayer& layer);
    // Keeps the image of a layer drawn whole, once it is composited.
    void keepImage(OpenLayer layer);
    // A layer image just drawn, which compositing may change, or one kept, which it leaves as it is.
    enum class LayerImage { Drawn, Kept };
    void compositeLayerImage(cairo_surface_t* image, const LayerEffects& effects, LayerImage kind);
    std::vector<OpenLayer> layers_;
    LayerBudget layerBudget_;
    KeptLayers keptLayers_;
    // Where a kept image is colour transformed before it is composited.
    ScratchImage scratchImage_;
    LayerStatistics layerStatistics_;
    FilterSpace filterSpace_;
    FilterWorkspace filterWorkspace_;
    TextFieldPainter textFieldPainter_;
    RendererPaintCache paintCache_;
    SkippedFills ownSkippedFills_;
    SkippedFills* skippedFills_ = &ownSkippedFills_;
};

}  // namespace view::render
