#include "kit/view/render/CairoRenderer.h"

#include "kit/view/display/BitmapData.h"
#include "kit/view/display/Graphics.h"
#include "kit/view/render/BlendModes.h"
#include "kit/view/render/FilterPainter.h"
#include "kit/view/render/PixelColorTransform.h"

namespace view::render {

namespace {

geom::Rectangle clipExtents(cairo_t* context) {
    double left = 0, top = 0, right = 0, bottom = 0;
    cairo_clip_extents(context, &left, &top, &right, &bottom);
    return {left, top, right - left, bottom - top};
}

// An image covering a region of frame pixels, placed there by its device offset.
SurfaceHandle layerSurface(const geom::Rectangle& region) {
    const int width = std::max(0, static_cast<int>(region.width));
    const int height = std::max(0, static_cast<int>(region.height));
    SurfaceHandle surface{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)};
    cairo_surface_set_device_offset(surface.get(), -region.x, -region.y);
    return surface;
}

}  // namespace

void CairoRenderer::beginFrame(const FrameSetup& setup) {
    const int width = std::max(setup.width, 1);
    const int height = std::max(setup.height, 1);
    if (!surface_ || cairo_image_surface_get_width(surface_.get()) != width ||
        cairo_image_surface_get_height(surface_.get()) != height) {
        surface_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    }
    frameContext_.reset(cairo_create(surface_.get()));
    targets_ = {{frameContext_.get(), PaintMode::Color}};
    masks_.clear();
    layers_.clear();
    filterSpace_ = {setup.rootMatrix};

    SavedState saved(context());
    cairo_set_operator(context(), CAIRO_OPERATOR_SOURCE);
    setSourceColor(context(), colorFromRgb(setup.backgroundColor, double(setup.backgroundColor >> 24) / 255));
    cairo_paint(context());
}

PaintState CairoRenderer::paintState(const RenderState& state) {
    return {state.matrix, state.colorTransform, targets_.back().mode, &skippedFills_, &paintCache_};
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

void CairoRenderer::beginMask() {
    PendingMask mask;
    mask.coverage.reset(cairo_image_surface_create(CAIRO_FORMAT_A8, cairo_image_surface_get_width(surface_.get()),
                                                   cairo_image_surface_get_height(surface_.get())));
    mask.context.reset(cairo_create(mask.coverage.get()));
    targets_.push_back({mask.context.get(), PaintMode::Coverage});
    masks_.push_back(std::move(mask));
}

void CairoRenderer::beginMaskedContent() {
    PendingMask& mask = masks_.back();
    targets_.pop_back();
    mask.context.reset();
    mask.contentBegun = true;
    cairo_push_group(context());
}

void CairoRenderer::endMask() {
    PendingMask mask = std::move(masks_.back());
    masks_.pop_back();
    if (!mask.contentBegun) {
        // Drawing the mask's shape raised: only its coverage target is to be dropped.
        targets_.pop_back();
        return;
    }
    PatternHandle content{cairo_pop_group(context())};
    SavedState saved(context());
    cairo_set_source(context(), content.get());
    cairo_mask_surface(context(), mask.coverage.get(), 0, 0);
}

// A layer is an image of its own, no larger than its content and its filters' reach, cut to what can
// still show (off the frame too, as far as a filter can bring pixels in); its filters, colour transform
// and blend mode apply when it ends.
void CairoRenderer::beginLayer(const LayerEffects& effects) {
    const FilterMargins margins = filterMargins(effects.filters, filterSpace_);
    const geom::Rectangle region = layerRegion(effects.bounds, clipExtents(context()), margins);
    OpenLayer layer{effects, layerSurface(region), {}};
    layer.context.reset(cairo_create(layer.surface.get()));
    targets_.push_back({layer.context.get(), PaintMode::Color});
    layers_.push_back(std::move(layer));
}

void CairoRenderer::endLayer() {
    OpenLayer layer = std::move(layers_.back());
    layers_.pop_back();
    targets_.pop_back();
    layer.context.reset();
    cairo_surface_t* pixels = layer.surface.get();
    cairo_surface_flush(pixels);
    if (cairo_image_surface_get_width(pixels) <= 0 || cairo_image_surface_get_height(pixels) <= 0) return;
    applyFilters(pixels, layer.effects.filters, filterSpace_, filterWorkspace_);
    if (!layer.effects.colorTransform.isIdentity()) transformPixels(pixels, layer.effects.colorTransform);
    const Backdrop backdrop = cairo_get_group_target(context()) == surface_.get() ? Backdrop::Frame : Backdrop::Group;
    compositeLayer(context(), pixels, layer.effects.blendMode, backdrop);
}

void CairoRenderer::endFrame() {
    textFieldPainter_.endFrame();
    paintCache_.endFrame();
    targets_.clear();
    frameContext_.reset();
    cairo_surface_flush(surface_.get());
}

bool CairoRenderer::writePng(const std::string& path) const {
    if (!surface_) return false;
    return cairo_surface_write_to_png(surface_.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace view::render
