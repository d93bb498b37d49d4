#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "kit/view/display/BlendMode.h"
#include "kit/view/display/GraphicsStyles.h"
#include "kit/view/filters/BitmapFilter.h"
#include "kit/view/geom/ColorTransform.h"
#include "kit/view/geom/Matrix.h"
#include "kit/view/geom/Rectangle.h"

namespace view::display {
class BitmapData;
class DisplayObject;
class Graphics;
}  // namespace view::display

namespace view::text {
class TextField;
}

namespace view::render {

// Where and how a piece of content is drawn: its matrix to frame pixels and its colour transform, both
// concatenated down the display tree.
struct RenderState {
    geom::Matrix matrix;
    geom::ColorTransform colorTransform;
    friend bool operator==(const RenderState&, const RenderState&) = default;
};

struct FrameSetup {
    int width = 0;
    int height = 0;
    std::uint32_t backgroundColor = 0xFFFFFFFF;  // 0xAARRGGBB, not premultiplied
    geom::Matrix rootMatrix;                     // root coordinates to frame pixels (the stage scale)
    friend bool operator==(const FrameSetup&, const FrameSetup&) = default;
};

// How much of a layer's image is drawn and filtered. All that can show, so that the image can be kept
// and composited in a later frame drawn in other parts; or only what the part of the frame being drawn
// needs: that part grown by the reach of the layer's filters and those of the layers around it, so
// that threads drawing a frame in bands (and frames drawn where they changed) filter each pixel once.
enum class LayerExtent { Visible, DrawnPart };

// What an offscreen layer does to its content when it is composited.
struct LayerEffects {
    display::BlendMode blendMode;
    std::vector<filters::BitmapFilter> filters;
    // Applied to the layer's pixels as a whole, after its filters; the draws inside it start afresh.
    geom::ColorTransform colorTransform;
    // Where the layer's content lies in frame pixels, before its own filters spread it; none: anywhere.
    std::optional<geom::Rectangle> bounds;
    LayerExtent extent = LayerExtent::Visible;
    // Where the draws into the layer's own image sample gradients or pictures (none: anywhere). Cairo
    // samples those a little differently when they are cut short, so an image made in part has its
    // draws cut to the part only when these stay inside it.
    std::optional<geom::Rectangle> patternBounds;
};

// What became of a layer that might have been kept from an earlier frame.
enum class KeptLayerUse {
    Composited,  // a kept image stood for it: nothing more to draw
    Draw,        // none fits: it is drawn, and its image may be kept
    // None fits because the object moved by a part of a pixel since the last frame, and is likely to
    // move so again: it is drawn only where the part of the frame being drawn needs it.
    DrawMoving,
};

// Whether the pixels of a layer's image move with its object when it moves by whole frame pixels. Text
// is laid out and its glyphs rounded to pixels where it is drawn, so moved it need not come out as the
// same pixels moved.
enum class MovedLayerPixels { Follow, DrawnAfresh };

// The object a layer draws, as it stands now, for keeping the layer's image from frame to frame.
struct KeptLayer {
    std::weak_ptr<const display::DisplayObject> object;
    // The object's drawing mark count (see DisplayObject::drawingMarkCount()): while it stands, nothing
    // its layer image shows changed (the object's own place and colours may have).
    std::uint64_t drawingMarkCount = 0;
    geom::Matrix matrix;  // the object's concatenated matrix
    MovedLayerPixels moved = MovedLayerPixels::Follow;
};

// How an image of masked content may be placed. Pictures sampled through a matrix that scales,
// rotates or skews them come out a little differently at another device offset (cairo's fixed-point
// pattern matrices are rounded by where the image starts), so content holding them starts its image
// where the frame or layer it is drawn into starts.
enum class ContentPlacement {
    Anywhere,         // the image may start at any whole frame pixel
    AtVisibleOrigin,  // the image starts where the visible area does
};

// What masked content does with what lies below it (the frame or enclosing layer, and what the content
// drew before), through the blend modes of the objects drawn into its image itself.
enum class ContentBackdrop {
    Unused,   // it only draws over it
    Cleared,  // alpha or erase act on it where there is an enclosing layer (on the frame they do nothing)
    Blended,  // a blend mode reads it (alpha or erase may act on it besides)
};

// A mask about to clip an object. Places and bounds are in frame pixels.
struct MaskSetup {
    // Which mask this is: one coverage of it serves every object it clips in a frame. None: this use only.
    const display::DisplayObject* mask = nullptr;
    geom::Matrix matrix;  // the mask's concatenated matrix
    // Where the mask's shape covers and where the clipped object paints; none: anywhere.
    std::optional<geom::Rectangle> maskBounds;
    std::optional<geom::Rectangle> contentBounds;
    // Where the content paints gradients or pictures in the masked image itself (not in a layer of its
    // own). Cairo samples them by the middle of each draw's extent, so the image must hold all of each
    // such draw that is visible. None: anywhere; an empty rectangle: nowhere.
    std::optional<geom::Rectangle> patternBounds;
    ContentPlacement placement = ContentPlacement::AtVisibleOrigin;
    ContentBackdrop backdrop = ContentBackdrop::Unused;
};

// What the renderer wants after beginMask.
enum class MaskNeeds {
    ShapeAndContent,  // the draws of the mask's shape, beginMaskedContent, the draws shown through it
    ContentOnly,      // the mask's coverage is at hand: beginMaskedContent and the draws shown through it
    Nothing,          // nothing of the object can show: only endMask
};

// The drawing calls a display list turns into. Masks and layers nest:
//   beginMask, (draws of the mask's shape), beginMaskedContent, (draws shown through it), endMask;
//   beginLayer, (draws), endLayer; or, when beginLayer refuses the layer, the draws as they would be
//   without it (their colours concatenated as usual) and no endLayer.
class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void beginFrame(const FrameSetup& setup) = 0;
    virtual void drawGraphics(const display::Graphics& graphics, const RenderState& state) = 0;
    // The bitmap's pixels from (0, 0) to (width, height), mapped by the state's matrix.
    virtual void drawBitmap(const display::BitmapData& bitmapData, display::Smoothing smoothing,
                            const RenderState& state) = 0;
    // The field's box, background, text, caret and border, clipped to the box and mapped by the matrix.
    virtual void drawTextField(const text::TextField& field, const RenderState& state) = 0;
    virtual MaskNeeds beginMask(const MaskSetup& setup) = 0;
    virtual void beginMaskedContent() = 0;
    virtual void endMask() = 0;
    // False when the layer is not made (past what the renderer may spend on layers): the object is then
    // drawn without its filters and blend mode.
    virtual bool beginLayer(const LayerEffects& effects) = 0;
    // Never raises: it runs while a draw inside the layer may be raising.
    virtual void endLayer() = 0;
    // Composites the image of a layer kept from an earlier frame, when it is what the layer would draw
    // now (the same content and filters, moved by whole pixels at most) instead of beginLayer, its
    // draws and endLayer. Otherwise nothing is done, and the answer says how the layer is to be drawn.
    virtual KeptLayerUse drawKeptLayer(const LayerEffects& /*effects*/, const KeptLayer& /*kept*/) {
        return KeptLayerUse::Draw;
    }
    // Keeps the image of the innermost layer (after its filters) when it ends, for drawKeptLayer: called
    // before endLayer, once all of the layer's content is drawn.
    virtual void keepLayer(const KeptLayer& /*kept*/) {}
    virtual void endFrame() = 0;
};

}  // namespace view::render
