#pragma once

#include <cairo.h>

#include "kit/view/display/BitmapData.h"
#include "kit/view/display/GraphicsDrawing.h"
#include "kit/view/geom/ColorTransform.h"
#include "kit/view/geom/Matrix.h"
#include "kit/view/geom/Rectangle.h"
#include "kit/view/render/RendererPaintCache.h"
#include "kit/view/render/SkippedFills.h"

namespace view::render {

// Colour paints what the drawing shows; Coverage paints every drawn pixel opaque, for masks.
enum class PaintMode { Color, Coverage };

struct PaintState {
    geom::Matrix matrix;  // drawing coordinates to device pixels
    geom::ColorTransform colorTransform;
    PaintMode mode = PaintMode::Color;
    // Where fills that cairo cannot draw are reported; none reports nothing.
    SkippedFills* skippedFills = nullptr;
    // The renderer's surfaces, patterns and colour-transformed pixels; never null.
    RendererPaintCache* cache = nullptr;
    // What can show of the image drawn on, in frame pixels, however little of it is being drawn: the
    // whole frame, or a layer's region. Pictures are pinned by the middle of their draw within it.
    geom::Rectangle visible;
};

// Paints the fills and strokes of a drawing in order.
void paintDrawing(cairo_t* context, const display::GraphicsDrawing& drawing, const PaintState& state);
// Paints bitmap pixels (0, 0)-(width, height) mapped by the state's matrix.
void paintBitmap(cairo_t* context, const display::BitmapData& bitmapData, display::Smoothing smoothing,
                 const PaintState& state);

}  // namespace view::render
