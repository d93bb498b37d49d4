#include "kit/view/render/CairoRenderer.h"

#include "kit/view/display/BitmapData.h"
#include "kit/view/display/Graphics.h"
#include "kit/view/render/PixelColorTransform.h"

namespace view::render {

namespace {

// The cairo operators that match a blend mode; the others composite normally for now.
cairo_operator_t blendOperator(display::BlendMode mode) {
    using Mode = display::BlendMode;
    switch (mode.value()) {
        case Mode::Add:
            return CAIRO_OPERATOR_ADD;
        case Mode::Alpha:
            return CAIRO_OPERATOR_DEST_IN;
        case Mode::Darken:
            return CAIRO_OPERATOR_DARKEN;
        case Mode::Difference:
            return CAIRO_OPERATOR_DIFFERENCE;
        case Mode::Erase:
            return CAIRO_OPERATOR_DEST_OUT;
        case Mode::Hardlight:
            return CAIRO_OPERATOR_HARD_LIGHT;
        case Mode::Lighten:
            return CAIRO_OPERATOR_LIGHTEN;
        case Mode::Multiply:
            return CAIRO_OPERATOR_MULTIPLY;
        case Mode::Overlay:
            return CAIRO_OPERATOR_OVERLAY;
        case Mode::Screen:
            return CAIRO_OPERATOR_SCREEN;
        default:
            return CAIRO_OPERATOR_OVER;
    }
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

    SavedState saved(context());
    cairo_set_operator(context(), CAIRO_OPERATOR_SOURCE);
    setSourceColor(context(), colorFromRgb(setup.backgroundColor, double(setup.backgroundColor >> 24) / 255));
    cairo_paint(context());
}

PaintState CairoRenderer::paintState(const RenderState& state) const {
    return {state.matrix, state.colorTransform, targets_.back().mode};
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

void CairoRenderer::beginLayer(const LayerEffects& effects) {
    layers_.push_back(effects);
    cairo_push_group(context());
}

void CairoRenderer::endLayer() {
    // Filters on the layer's pixels go here, before it is composited.
    const LayerEffects effects = std::move(layers_.back());
    layers_.pop_back();
    PatternHandle content{cairo_pop_group(context())};
    SavedState saved(context());
    cairo_set_source(context(), content.get());
    cairo_set_operator(context(), blendOperator(effects.blendMode));
    cairo_paint(context());
}

void CairoRenderer::endFrame() {
    textFieldPainter_.endFrame();
    targets_.clear();
    frameContext_.reset();
    cairo_surface_flush(surface_.get());
}

bool CairoRenderer::writePng(const std::string& path) const {
    if (!surface_) return false;
    return cairo_surface_write_to_png(surface_.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace view::render
