#include "kit/view/render/CairoRenderer.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <span>
#include <string>

#include "kit/view/display/BitmapData.h"
#include "kit/view/display/Graphics.h"
#include "kit/view/geom/Point.h"
#include "kit/view/render/BlendModes.h"
#include "kit/view/render/CoverageReplace.h"
#include "kit/view/render/FilterPainter.h"
#include "kit/view/render/FullCoverage.h"
#include "kit/view/render/MaskRegion.h"
#include "kit/view/render/PixelColorTransform.h"
#include "kit/view/render/PixelPlane.h"
#include "kit/view/render/PngWriter.h"

namespace view::render {

namespace {

geom::Rectangle clipExtents(cairo_t* context) {
    double left = 0, top = 0, right = 0, bottom = 0;
    cairo_clip_extents(context, &left, &top, &right, &bottom);
    return {left, top, right - left, bottom - top};
}

// The pixels of `part` (frame pixels, grown to whole ones) within an image over `region`.
PixelRectangle pixelsWithin(const geom::Rectangle& region, const geom::Rectangle& part) {
    if (part.isEmpty()) return {};
    const geom::Rectangle whole = wholePixelsAround(part);
    return {static_cast<int>(whole.x - region.x), static_cast<int>(whole.y - region.y), static_cast<int>(whole.width),
            static_cast<int>(whole.height)};
}

// An image of the given format over a region of frame pixels (none for an empty one), placed there by
// its device offset, clear over `cleared` (frame pixels) and undefined elsewhere: what nothing reads
// need not be cleared.
SurfaceHandle imageOver(ImagePool& images, cairo_format_t format, const geom::Rectangle& region,
                        const geom::Rectangle& cleared) {
    const int width = std::max(0, static_cast<int>(region.width));
    const int height = std::max(0, static_cast<int>(region.height));
    SurfaceHandle surface = images.image(format, width, height, pixelsWithin(region, cleared));
    cairo_surface_set_device_offset(surface.get(), -region.x, -region.y);
    return surface;
}

// A rectangle of whole frame pixels as the pixel rectangle it is.
PixelRectangle pixelRectangleOf(const geom::Rectangle& region) {
    return {static_cast<int>(region.x), static_cast<int>(region.y), static_cast<int>(region.width),
            static_cast<int>(region.height)};
}

std::int64_t pixelsOf(const geom::Rectangle& region) {
    return static_cast<std::int64_t>(region.width) * static_cast<std::int64_t>(region.height);
}

// Copies the pixels of `below` (an image placed over frame pixels by its device offset) into the
// context's image over a region of frame pixels.
void copyPixels(cairo_t* context, cairo_surface_t* below, const geom::Rectangle& region) {
    SavedState saved(context);
    cairo_rectangle(context, region.x, region.y, region.width, region.height);
    cairo_clip(context);
    cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(context, below, 0, 0);
    cairo_paint(context);
}

// The rows of a layer's region that its drawn part spans, all across the region. Cairo cuts an outline
// to the clip before it rasterizes it: a cut across the rows leaves every pixel inside as it is, save the
// first row (so the frame renderer gives each part with the row above it, PartApron.h); a cut down the
// columns moves the antialiasing of edges that cross it, by up to 16 levels and tens of
// pixels away (more once filters amplify it), so the layer's pixels would depend on where the part falls.
geom::Rectangle drawnRows(const geom::Rectangle& region, const geom::Rectangle& drawn) {
    if (drawn.isEmpty()) return drawn;
    return {region.x, drawn.y, region.width, drawn.height};
}

// How far `to` lies from `from` when it only moves it by whole pixels; none otherwise.
std::optional<geom::Point> wholePixelMove(const geom::Matrix& from, const geom::Matrix& to) {
    if (from.a != to.a || from.b != to.b || from.c != to.c || from.d != to.d) return std::nullopt;
    const double x = to.tx - from.tx;
    const double y = to.ty - from.ty;
    if (!std::isfinite(x) || !std::isfinite(y) || x != std::round(x) || y != std::round(y)) return std::nullopt;
    return geom::Point{x, y};
}

void reportLayerNotMade(SkippedFills& skippedFills, const geom::Rectangle& region, const std::string& reason) {
    skippedFills.reportOnce("layer not made", "Cannot make a layer of " + std::to_string(int(region.width)) + "x" +
                                                  std::to_string(int(region.height)) + " pixels (" + reason +
                                                  "); the object is drawn without its filters and blend mode");
}

}  // namespace

void CairoRenderer::drawInto(unsigned char* frameData, int frameWidth, int frameHeight, int stride,
                             const PixelRectangle& area) {
    // An image of its own over the caller's pixels: no cairo object is shared with other renderers.
    // It spans the whole frame, so patterns are placed exactly as on a frame of one piece.
    surface_.reset(
        cairo_image_surface_create_for_data(frameData, CAIRO_FORMAT_ARGB32, frameWidth, frameHeight, stride));
    area_ = area;
}

void CairoRenderer::beginFrame(const FrameSetup& setup) {
    const int width = std::max(setup.width, 1);
    const int height = std::max(setup.height, 1);
    if (!area_ && (!surface_ || cairo_image_surface_get_width(surface_.get()) != width ||
                   cairo_image_surface_get_height(surface_.get()) != height)) {
        surface_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    }
    frameContext_.reset(cairo_create(surface_.get()));
    clipToArea(frameContext_.get());
    targets_ = {{frameContext_.get(), PaintMode::Color}};
    masks_.clear();
    coverages_.clear();
    maskStatistics_ = {};
    layerStatistics_ = {};
    layers_.clear();
    layerBudget_.beginFrame(pixelsOf(visibleArea()));
    filterSpace_ = {setup.rootMatrix};
    textFieldPainter_.refreshFontMap();

    SavedState saved(context());
    cairo_set_operator(context(), CAIRO_OPERATOR_SOURCE);
    setSourceColor(context(), colorFromRgb(setup.backgroundColor, double(setup.backgroundColor >> 24) / 255));
    cairo_paint(context());
}

void CairoRenderer::clipToArea(cairo_t* context) const {
    if (!area_) return;
    cairo_rectangle(context, area_->x, area_->y, area_->width, area_->height);
    cairo_clip(context);
}

PaintState CairoRenderer::paintState(const RenderState& state) {
    return {state.matrix, state.colorTransform, targets_.back().mode, skippedFills_, &paintCache_, visibleArea()};
}

void CairoRenderer::drawGraphics(const display::Graphics& graphics, const RenderState& state) {
    paintDrawing(context(), graphics.drawing(), paintState(state));
}

void CairoRenderer::drawBitmap(const display::BitmapData& bitmapData, display::Smoothing smoothing,
                               const RenderState& state) {
    paintBitmap(context(), bitmapData, smoothing, paintState(state));
}

void CairoRenderer::drawTextField(const text::TextField& field, const RenderState& state) {
    textFieldPainter_.paint(context(), field, paintState(state));
}

// Nothing is drawn where the content cannot show through the mask in what is visible. A mask's
// coverage spans only the visible part of the mask; one drawn earlier in the frame for the same mask
// and matrix is used again when it spans the region where the content can show.
MaskNeeds CairoRenderer::beginMask(const MaskSetup& setup) {
    PendingMask mask;
    mask.setup = setup;
    mask.visible = visibleArea();
    mask.drawn = drawnArea(mask.visible);
    mask.region = maskedRegion(setup, mask.drawn);
    if (mask.region.isEmpty()) {
        masks_.push_back(std::move(mask));
        return MaskNeeds::Nothing;
    }
    mask.key = {setup.mask, setup.matrix};
    mask.startsFromBackdrop = needsBackdrop(setup);
    if (setup.mask) mask.coverage = coverages_.find(mask.key, mask.region);
    if (mask.coverage) {
        placeContent(mask);
        mask.stage = mask.region.isEmpty() ? PendingMask::Stage::Hidden : PendingMask::Stage::Ready;
        masks_.push_back(std::move(mask));
        return masks_.back().stage == PendingMask::Stage::Hidden ? MaskNeeds::Nothing : MaskNeeds::ContentOnly;
    }
    mask.stage = PendingMask::Stage::Shape;
    mask.coverageArea = coverageRegion(setup, mask.visible);
    // Coverages found again may be read anywhere in them.
    mask.coverage = imageOver(paintCache_.images(), CAIRO_FORMAT_A8, mask.coverageArea, mask.coverageArea);
    mask.coverageContext.reset(cairo_create(mask.coverage.get()));
    targets_.push_back({mask.coverageContext.get(), PaintMode::Coverage});
    masks_.push_back(std::move(mask));
    return MaskNeeds::ShapeAndContent;
}

// Where the coverage is empty the content cannot show, whatever it draws: the region shrinks to the
// rectangle around what the coverage covers in it, and so does all that is sized by the region (the
// content's image, the backdrop copied into it, the composite). The image still grows to hold the
// gradient and picture draws that reach the smaller region, so they are sampled as before.
void CairoRenderer::placeContent(PendingMask& mask) {
    const PixelRectangle region = pixelRectangleOf(mask.region);
    const PixelRectangle covered = mask.key.mask ? coverages_.coveredPart(mask.key, region)
                                                 : FullCoverage(placedPixels(mask.coverage.get())).coveredPart(region);
    mask.region = isEmpty(covered) ? geom::Rectangle{}
                                   : geom::Rectangle{double(covered.x), double(covered.y), double(covered.width),
                                                     double(covered.height)};
    mask.contentArea = contentImageRegion(mask.setup, mask.region, mask.visible, mask.drawn);
    mask.mayDrawStraight = !mask.region.isEmpty() && straightPossible(mask.setup, mask, mask.drawn);
}

// Content that blends reads what lies below it; alpha and erase act on the enclosing layer, and on the
// frame itself do nothing, so only inside a layer do they need it.
bool CairoRenderer::needsBackdrop(const MaskSetup& setup) const {
    if (setup.backdrop == ContentBackdrop::Blended) return true;
    return setup.backdrop == ContentBackdrop::Cleared && !layers_.empty();
}

bool CairoRenderer::drawingMaskedContent() const {
    return !masks_.empty() && masks_.back().contentContext.get() == context();
}

bool CairoRenderer::drawingLayer() const {
    return !layers_.empty() && layers_.back().context.get() == context();
}

// Inside masked content, what the content's image spans; inside a layer, that layer's image (all of
// it, however much of it is drawn); on the frame, the whole frame whatever part is drawn, so an image
// made there (and the device offset its content is drawn at) is the same however the frame is cut
// into parts.
geom::Rectangle CairoRenderer::visibleArea() const {
    if (drawingMaskedContent()) return masks_.back().visible;
    if (drawingLayer()) return layers_.back().region;
    if (context() != frameContext_.get()) return clipExtents(context());
    return {0, 0, double(cairo_image_surface_get_width(surface_.get())),
            double(cairo_image_surface_get_height(surface_.get()))};
}

// Drawn straight into what lies below, cut to the region, the content lands on the same device pixels
// as in its own image when it needs to start at the visible corner, and its gradient and picture draws
// are cut to the same extents (so sampled alike) when they stay inside the region. What lies below must
// reach all of the region, as the content's image would.
bool CairoRenderer::straightPossible(const MaskSetup& setup, const PendingMask& mask,
                                     const geom::Rectangle& drawn) const {
    if (fullyCoveredContent_ != FullyCoveredContent::DrawnStraight) return false;
    if (!patternsStayInRegion(setup, mask.region, drawn)) return false;
    if (clipExtents(context()).united(mask.region) != clipExtents(context())) return false;
    if (setup.placement == ContentPlacement::Anywhere) return true;
    double x = 0, y = 0;
    cairo_surface_get_device_offset(cairo_get_target(context()), &x, &y);
    return -x == mask.visible.x && -y == mask.visible.y;
}

// Whether the coverage is full over all of the region: found from the kept runs of a shared coverage,
// or read from one drawn for this use only.
bool CairoRenderer::coversFully(const PendingMask& mask) {
    const PixelRectangle region = pixelRectangleOf(mask.region);
    if (mask.key.mask) return coverages_.coversFully(mask.key, region);
    return FullCoverage(placedPixels(mask.coverage.get())).covers(region);
}

// What of the visible area the draws reach: on the frame, the part of it being drawn; in a layer, what
// its own draws reach.
geom::Rectangle CairoRenderer::drawnArea(const geom::Rectangle& visible) const {
    if (drawingLayer()) return visible.intersected(layers_.back().reached);
    if (context() != frameContext_.get() || !area_) return visible;
    const double left = std::max(visible.left(), double(area_->x));
    const double top = std::max(visible.top(), double(area_->y));
    const double right = std::min(visible.right(), double(area_->x + area_->width));
    const double bottom = std::min(visible.bottom(), double(area_->y + area_->height));
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

void CairoRenderer::beginMaskedContent() {
    PendingMask& mask = masks_.back();
    if (mask.stage == PendingMask::Stage::Shape) {
        targets_.pop_back();
        mask.coverageContext.reset();
        cairo_surface_flush(mask.coverage.get());
        if (mask.key.mask) coverages_.store(mask.key, mask.coverageArea, mask.coverage.get());
        maskStatistics_.coveragesDrawn += 1;
        maskStatistics_.coveragePixels += pixelsOf(mask.coverageArea);
        placeContent(mask);
    }
    if (mask.mayDrawStraight && coversFully(mask)) {
        beginStraightContent(mask);
    } else {
        beginContentImage(mask);
    }
}

// Where the coverage is full, masking changes nothing: the content is drawn into what lies below as it
// is, only cut to the region, with no image of its own to clear, fill from below and composite. Content
// that blends finds its real backdrop right there.
void CairoRenderer::beginStraightContent(PendingMask& mask) {
    cairo_t* below = targets_.back().context;
    mask.contentContext.reset(cairo_create(cairo_get_target(below)));
    cairo_rectangle(mask.contentContext.get(), mask.region.x, mask.region.y, mask.region.width, mask.region.height);
    cairo_clip(mask.contentContext.get());
    targets_.push_back({mask.contentContext.get(), targets_.back().mode});
    mask.stage = PendingMask::Stage::StraightContent;
    maskStatistics_.drawnStraight += 1;
}

void CairoRenderer::beginContentImage(PendingMask& mask) {
    // The content's image spans where it can show (see contentImageRegion for what it grows by). Every
    // draw in it then lands on the same device pixels and, where cairo's sampling depends on it, over
    // the same extent as in an image of the whole visible area. On the frame, the drawn part's clip
    // applies inside the image again, as it does to draws on the frame.
    // Content that blends with what lies below starts from a copy of it, so each blend finds its real
    // backdrop: the frame or enclosing layer and what the content drew before.
    cairo_t* below = targets_.back().context;
    const bool onFrame = below == frameContext_.get();
    // Only the region within what lies below is composited back, and content started from below has
    // it copied in; the rest of the image is drawn over but never read.
    const geom::Rectangle read =
        mask.startsFromBackdrop ? geom::Rectangle{} : mask.region.intersected(clipExtents(below));
    mask.content = imageOver(paintCache_.images(), CAIRO_FORMAT_ARGB32, mask.contentArea, read);
    mask.contentContext.reset(cairo_create(mask.content.get()));
    if (onFrame) clipToArea(mask.contentContext.get());
    if (mask.startsFromBackdrop) {
        copyPixels(mask.contentContext.get(), cairo_get_target(below), mask.region);
        maskStatistics_.backdropPixels += pixelsOf(mask.region);
    }
    targets_.push_back({mask.contentContext.get(), targets_.back().mode});
    mask.stage = PendingMask::Stage::Content;
    maskStatistics_.contentPixels += pixelsOf(mask.contentArea);
    maskStatistics_.largestContent = std::max(maskStatistics_.largestContent, pixelsOf(mask.contentArea));
}

void CairoRenderer::endMask() {
    PendingMask mask = std::move(masks_.back());
    masks_.pop_back();
    if (mask.stage == PendingMask::Stage::Hidden || mask.stage == PendingMask::Stage::Ready) return;
    targets_.pop_back();
    // Drawing the mask's shape raised (its coverage target is all there is to drop), or the content
    // went straight where it belongs.
    if (mask.stage == PendingMask::Stage::Shape || mask.stage == PendingMask::Stage::StraightContent) return;
    mask.contentContext.reset();
    // Outside the region the content is clear or the coverage empty: nothing there to composite. Content
    // started from what lies below replaces it in proportion to the coverage (cairo's SOURCE through a
    // mask is that interpolation, which our own loop does several times faster); for content that only
    // draws over it, the two are the same.
    if (mask.startsFromBackdrop &&
        replaceThroughCoverage(cairo_get_target(context()), mask.content.get(), mask.coverage.get(),
                               pixelRectangleOf(mask.region.intersected(clipExtents(context()))))) {
        return;
    }
    SavedState saved(context());
    cairo_rectangle(context(), mask.region.x, mask.region.y, mask.region.width, mask.region.height);
    cairo_clip(context());
    if (mask.startsFromBackdrop) cairo_set_operator(context(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(context(), mask.content.get(), 0, 0);
    cairo_mask_surface(context(), mask.coverage.get(), 0, 0);
}

// A layer is an image of its own, no larger than its content and its filters' reach, cut to what can
// still show (off the frame too, as far as a filter can bring pixels in); its filters, colour transform
// and blend mode apply when it ends. Inside other layers, what can show is the frame grown by the reach
// of this layer's filters and those of the layers around it, which is bounded like one object's chain.
bool CairoRenderer::beginLayer(const LayerEffects& effects) {
    const std::span<const filters::BitmapFilter> applied = appliedFilters(effects.filters);
    if (applied.size() < effects.filters.size()) {
        skippedFills_->reportOnce("filters past the most applied",
                                  "An object has " + std::to_string(effects.filters.size()) +
                                      " filters; only the first " + std::to_string(applied.size()) + " are applied");
    }
    const LayerPlace place = placeLayer(effects, applied);
    if (!canHaveLayer(place.region, applied.size())) {
        leaveOpenLayersPartial();
        return false;
    }
    OpenLayer layer;
    layer.effects = {effects.blendMode,      {applied.begin(), applied.end()},
                     effects.colorTransform, effects.bounds,
                     effects.extent,         effects.patternBounds};
    // Only the part filtered is read: filters stay inside it, and the frame, or a layer around this
    // one, reads no more of this layer's pixels than of its own drawn part.
    layer.surface = imageOver(paintCache_.images(), CAIRO_FORMAT_ARGB32, place.region, place.drawn);
    layer.reach = place.reach;
    layer.pixels = pixelsOf(place.region);
    layer.region = place.region;
    layer.drawn = place.drawn;
    layer.whole = place.drawn == place.region;
    if (const cairo_status_t status = cairo_surface_status(layer.surface.get()); status != CAIRO_STATUS_SUCCESS) {
        reportLayerNotMade(*skippedFills_, place.region, cairo_status_to_string(status));
        leaveOpenLayersPartial();
        return false;
    }
    layer.context.reset(cairo_create(layer.surface.get()));
    // Only the rows the part of the frame needs are drawn into an image made in part, unless that would
    // cut its gradients or pictures short; the image itself spans the whole region, so every draw lands
    // on the same device pixels as in a whole one.
    const geom::Rectangle rows = drawnRows(layer.region, layer.drawn);
    const bool patternsInside =
        effects.patternBounds && (effects.patternBounds->isEmpty() || rows.united(*effects.patternBounds) == rows);
    layer.reached = !layer.whole && patternsInside ? rows : layer.region;
    if (layer.reached != layer.region) {
        cairo_rectangle(layer.context.get(), layer.reached.x, layer.reached.y, layer.reached.width,
                        layer.reached.height);
        cairo_clip(layer.context.get());
    }
    targets_.push_back({layer.context.get(), PaintMode::Color});
    const std::int64_t work = layer.pixels > 0 ? LayerBudget::workOf(layer.pixels, applied.size()).value_or(0) : 0;
    layers_.push_back(std::move(layer));
    countInsideOpenLayers(work, 0);
    return true;
}

CairoRenderer::LayerPlace CairoRenderer::placeLayer(const LayerEffects& effects,
                                                    std::span<const filters::BitmapFilter> applied) const {
    const FilterMargins margins = filterMargins(applied, filterSpace_);
    const FilterMargins reach = layers_.empty() ? margins : spreadFurther(layers_.back().reach, margins);
    const geom::Rectangle frame{0, 0, double(cairo_image_surface_get_width(surface_.get())),
                                double(cairo_image_surface_get_height(surface_.get()))};
    const geom::Rectangle region = layerRegion(effects.bounds, visibleArea(), margins).intersected(grown(frame, reach));
    if (effects.extent == LayerExtent::Visible) return {reach, region, region};
    // Masked content shows only in its mask's region (on the frame, within the part drawn): its filters
    // need to be right only there, so only what lies within their reach of it is filtered.
    if (drawingMaskedContent()) {
        const geom::Rectangle shown = masks_.back().region;
        if (shown.isEmpty()) return {reach, region, {}};
        return {reach, region, region.intersected(wholePixelsAround(grown(shown, reach)))};
    }
    // Inside a layer drawn whole, every layer is drawn whole.
    const bool insideWhole = std::ranges::any_of(layers_, [](const OpenLayer& layer) { return layer.whole; });
    if (!area_ || insideWhole) return {reach, region, region};
    const geom::Rectangle part{double(area_->x), double(area_->y), double(area_->width), double(area_->height)};
    return {reach, region, region.intersected(wholePixelsAround(grown(part, reach)))};
}

void CairoRenderer::leaveOpenLayersPartial() {
    for (OpenLayer& layer : layers_) layer.whole = false;
}

void CairoRenderer::countInsideOpenLayers(std::int64_t work, std::int64_t openPixels) {
    std::int64_t open = openPixels;
    for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer) {
        open += layer->pixels;
        layer->workInside += work;
        layer->openInside = std::max(layer->openInside, open);
    }
}

// A kept image stands for the layer when it was drawn from the same object unchanged, with the same
// filters, blend mode and filter space, and over the same region of frame pixels moved as the object
// moved: cut to another visible area, its filters would have spread other pixels into it. It then
// costs what drawing the layer would, so later layers are made or left out as in a frame drawn afresh.
// An object that moved by a part of a pixel (or turned, or grew) since the last frame, or moved at all
// with content whose pixels do not follow it, keeps an entry without an image, telling the next frame
// where it was.
KeptLayerUse CairoRenderer::drawKeptLayer(const LayerEffects& effects, const KeptLayer& kept) {
    const auto object = kept.object.lock();
    if (!object) return KeptLayerUse::Draw;
    KeptLayers::Entry* entry = keptLayers_.find(object.get());
    if (!entry || entry->object.lock() != object || entry->drawingMarkCount != kept.drawingMarkCount) {
        return KeptLayerUse::Draw;
    }
    const std::span<const filters::BitmapFilter> applied = appliedFilters(effects.filters);
    if (entry->stage != filterSpace_.stage || entry->blendMode != effects.blendMode ||
        !std::ranges::equal(entry->filters, applied)) {
        return KeptLayerUse::Draw;
    }
    std::optional<geom::Point> move = wholePixelMove(entry->matrix, kept.matrix);
    if (move && kept.moved == MovedLayerPixels::DrawnAfresh && (move->x != 0 || move->y != 0)) move.reset();
    if (!move) {
        keptLayers_.keepMoving(*entry, kept.matrix);
        return KeptLayerUse::DrawMoving;
    }
    if (keptLayers_.movedThisFrame(*entry)) return KeptLayerUse::DrawMoving;
    if (!entry->image) return KeptLayerUse::Draw;
    const LayerPlace place = placeLayer(effects, applied);
    const geom::Rectangle expected{entry->region.x + move->x, entry->region.y + move->y, entry->region.width,
                                   entry->region.height};
    if (place.region != expected || place.region.isEmpty() || !fitsKeptLayer(*entry)) return KeptLayerUse::Draw;
    entry->matrix = kept.matrix;
    entry->region = place.region;
    cairo_surface_set_device_offset(entry->image.get(), -place.region.x, -place.region.y);
    countInsideOpenLayers(entry->work, entry->openPixels);
    compositeLayerImage(entry->image.get(), effects, LayerImage::Kept);
    layerStatistics_.layersReused += 1;
    return KeptLayerUse::Composited;
}

bool CairoRenderer::fitsKeptLayer(const KeptLayers::Entry& entry) {
    std::int64_t open = entry.openPixels;
    for (const OpenLayer& layer : layers_) open += layer.pixels;
    return open <= layerBudget_.limits().openPixels && layerBudget_.spendWork(entry.work);
}

void CairoRenderer::keepLayer(const KeptLayer& kept) {
    if (!layers_.empty()) layers_.back().keep = kept;
}

bool CairoRenderer::canHaveLayer(const geom::Rectangle& region, std::size_t filters) {
    const std::int64_t pixels = pixelsOf(region);
    if (pixels <= 0) return true;
    std::int64_t open = pixels;
    for (const OpenLayer& layer : layers_) open += layer.pixels;
    if (open > layerBudget_.limits().openPixels) {
        reportLayerNotMade(
            *skippedFills_, region,
            "the layers open would hold more than " + std::to_string(layerBudget_.limits().openPixels) + " pixels");
        return false;
    }
    if (!layerBudget_.spend(pixels, filters)) {
        skippedFills_->reportOnce("layer work past the budget",
                                  "Layers of this frame passed the budget of " + std::to_string(layerBudget_.work()) +
                                      " pixels of work; later layers are drawn without their filters and blend "
                                      "modes");
        return false;
    }
    return true;
}

void CairoRenderer::endLayer() {
    OpenLayer layer = std::move(layers_.back());
    layers_.pop_back();
    targets_.pop_back();
    layer.context.reset();
    cairo_surface_t* pixels = layer.surface.get();
    cairo_surface_flush(pixels);
    if (cairo_image_surface_get_width(pixels) <= 0 || cairo_image_surface_get_height(pixels) <= 0) return;
    const bool filtered = applyLayerEffects(layer);
    layerStatistics_.layersDrawn += 1;
    if (!layer.whole) layerStatistics_.layersDrawnInPart += 1;
    if (filtered && layer.whole && layer.keep && keptLayers_.holds(pixels)) {
        compositeLayerImage(pixels, layer.effects, LayerImage::Kept);
        keepImage(std::move(layer));
        return;
    }
    compositeLayerImage(pixels, layer.effects, LayerImage::Drawn);
}

// The layer's own image is kept: compositing it, now and later, leaves its pixels as they are. A layer
// that cannot be kept is drawn again in the next frame.
void CairoRenderer::keepImage(OpenLayer layer) {
    try {
        const auto object = layer.keep->object.lock();
        if (!object) return;
        keptLayers_.store(object.get(), {layer.keep->object, layer.keep->drawingMarkCount, layer.keep->matrix,
                                         filterSpace_.stage, layer.effects.blendMode, layer.effects.filters,
                                         layer.region, std::move(layer.surface), layer.workInside, layer.openInside});
        layerStatistics_.layersKept += 1;
    } catch (const std::exception&) {
        return;
    }
}

void CairoRenderer::compositeLayerImage(cairo_surface_t* image, const LayerEffects& effects, LayerImage kind) {
    // Masked content's image is a window onto the frame or layer below it, not a layer of its own.
    const Backdrop backdrop = layers_.empty() ? Backdrop::Frame : Backdrop::Group;
    const LayerLook look{effects.blendMode, effects.colorTransform};
    try {
        if (kind == LayerImage::Kept)
            compositeKeptLayer(context(), image, look, backdrop, scratchImage_);
        else
            compositeLayer(context(), image, look, backdrop);
    } catch (const std::exception& error) {
        skippedFills_->reportOnce(
            "layer not composited",
            "Cannot composite a layer of " + std::to_string(cairo_image_surface_get_width(image)) + "x" +
                std::to_string(cairo_image_surface_get_height(image)) + " pixels: " + error.what());
    }
}

// Filters need memory of their own; when it cannot be had, the layer is composited as far as they got.
bool CairoRenderer::applyLayerEffects(const OpenLayer& layer) {
    cairo_surface_t* pixels = layer.surface.get();
    try {
        const PixelRectangle region = pixelRectangleOf(layer.region);
        const PixelRectangle drawn = pixelRectangleOf(layer.drawn);
        applyFilters(pixels, layer.effects.filters, filterSpace_, filterWorkspace_,
                     {drawn.x - region.x, drawn.y - region.y, drawn.width, drawn.height});
        return true;
    } catch (const std::exception& error) {
        filterWorkspace_ = {};
        skippedFills_->reportOnce(
            "layer effects not applied",
            "Cannot apply the filters of a layer of " + std::to_string(cairo_image_surface_get_width(pixels)) + "x" +
                std::to_string(cairo_image_surface_get_height(pixels)) + " pixels: " + error.what());
        return false;
    }
}

void CairoRenderer::endFrame() {
    targets_.clear();
    frameContext_.reset();
    cairo_surface_flush(surface_.get());
    if (area_) return;
    endFrameParts();
    paintCache_.shared().sweep();
}

void CairoRenderer::endFrameParts() {
    textFieldPainter_.endFrame();
    paintCache_.endFrame();
    keptLayers_.endFrame();
}

bool CairoRenderer::writePng(const std::string& path) const {
    return surface_ && render::writePng(pixelPlane(surface_.get()), path);
}

}  // namespace view::render
