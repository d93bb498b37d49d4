/*
 * Turns each Renderer call into one text line in calls_. It also keeps the drawings, render states
 * and mask setups that were passed in. beginFrame clears all four logs, so they only ever hold the
 * current frame. describeColorTransform formats colour transforms for both draw states and layers.
 */
#include "kit/view/render/RecordingRenderer.h"

#include <sstream>

#include "kit/view/display/BitmapData.h"
#include "kit/view/text/TextField.h"

namespace view::render {

namespace {

std::string describeColorTransform(const geom::ColorTransform& ct) {
    std::ostringstream text;
    // An alpha-only transform prints just its alpha multiplier, and prints nothing when that is 1,
    // so a plain state ends at its matrix. Any other transform prints all eight values,
    // multipliers first and then offsets.
    if (ct.isAlphaOnly()) {
        if (ct.alphaMultiplier != 1) text << " alpha " << ct.alphaMultiplier;
    } else {
        text << " colorTransform(" << ct.redMultiplier << ' ' << ct.greenMultiplier << ' ' << ct.blueMultiplier << ' '
             << ct.alphaMultiplier << ' ' << ct.redOffset << ' ' << ct.greenOffset << ' ' << ct.blueOffset << ' '
             << ct.alphaOffset << ')';
    }
    return text.str();
}

}  // namespace

// An identity state moved by (10, 20) at half alpha reads "matrix(1 0 0 1 10 20) alpha 0.5".
std::string RecordingRenderer::describe(const RenderState& state) const {
    std::ostringstream text;
    const geom::Matrix& m = state.matrix;
    text << "matrix(" << m.a << ' ' << m.b << ' ' << m.c << ' ' << m.d << ' ' << m.tx << ' ' << m.ty << ')';
    text << describeColorTransform(state.colorTransform);
    return text.str();
}

void RecordingRenderer::beginFrame(const FrameSetup& setup) {
    calls_.clear();
    graphicsDrawn_.clear();
    statesDrawn_.clear();
    masksBegun_.clear();
    std::ostringstream text;
    text << "beginFrame " << setup.width << 'x' << setup.height;
    calls_.push_back(text.str());
}

void RecordingRenderer::drawGraphics(const display::Graphics& graphics, const RenderState& state) {
    graphicsDrawn_.push_back(&graphics);
    statesDrawn_.push_back(state);
    // The number is the count of graphics after the push, so the nth graphics drawn in a frame
    // reads "#n". Bitmaps and text fields add to statesDrawn_ but not to graphicsDrawn_, so
    // indexes into the two lists can differ.
    calls_.push_back("graphics #" + std::to_string(graphicsDrawn_.size()) + ' ' + describe(state));
}

void RecordingRenderer::drawBitmap(const display::BitmapData& bitmapData, display::Smoothing smoothing,
                                   const RenderState& state) {
    statesDrawn_.push_back(state);
    std::ostringstream text;
    text << "bitmap " << bitmapData.width() << 'x' << bitmapData.height()
         << (smoothing == display::Smoothing::On ? " smooth " : " ") << describe(state);
    calls_.push_back(text.str());
}

void RecordingRenderer::drawTextField(const text::TextField& field, const RenderState& state) {
    statesDrawn_.push_back(state);
    std::ostringstream text;
    // Only the first 40 characters of the text are logged, which keeps each line short.
    text << "textField " << field.boxWidth() << 'x' << field.boxHeight() << " \"" << field.text().substr(0, 40)
         << "\" " << describe(state);
    calls_.push_back(text.str());
}

MaskNeeds RecordingRenderer::beginMask(const MaskSetup& setup) {
    calls_.push_back("beginMask");
    masksBegun_.push_back(setup);
    // Always asks for both shape and content, so each mask's shape draws and its
    // beginMaskedContent call are logged.
    return MaskNeeds::ShapeAndContent;
}

void RecordingRenderer::beginMaskedContent() {
    calls_.push_back("beginMaskedContent");
}

void RecordingRenderer::endMask() {
    calls_.push_back("endMask");
}

bool RecordingRenderer::beginLayer(const LayerEffects& effects) {
    std::ostringstream text;
    text << "beginLayer " << effects.blendMode.toString() << " filters " << effects.filters.size()
         << describeColorTransform(effects.colorTransform);
    if (effects.bounds) {
        const geom::Rectangle& bounds = *effects.bounds;
        text << " bounds(" << bounds.x << ' ' << bounds.y << ' ' << bounds.width << ' ' << bounds.height << ')';
    }
    calls_.push_back(text.str());
    // Always accepts the layer, so an endLayer follows the layer's draws in the log.
    return true;
}

void RecordingRenderer::endLayer() {
    calls_.push_back("endLayer");
}

void RecordingRenderer::endFrame() {
    calls_.push_back("endFrame");
}

}  // namespace view::render
