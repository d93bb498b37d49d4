#pragma once

#include <optional>

#include "kit/view/display/DisplayObject.h"
#include "kit/view/render/FilterGeometry.h"
#include "kit/view/render/Renderer.h"

namespace view::render {

// Where drawing can put pixels, in the coordinates `matrix` maps an object into (frame pixels for the
// concatenated matrix). Unlike an object's bounds these hold everything the painter can reach: strokes
// with their joins, caps and widths that do not scale with the matrix, hinted lines, snapped bitmaps and
// a pixel of antialiasing. Sizing an offscreen image to them therefore never cuts a drawn pixel off.
// None: no bounds can be given (a coordinate or width that is not finite), the content may be anywhere.

// The coverage a mask draws: its own drawing or picture and those of its visible children.
std::optional<geom::Rectangle> maskShapeBounds(const display::DisplayObject& mask, const geom::Matrix& matrix);

// The pixels a masked object shows: its own content and its visible children that are not masks
// themselves, each spread by its filters, the object's own filters included.
std::optional<geom::Rectangle> maskedContentBounds(const display::DisplayObject& object, const geom::Matrix& matrix,
                                                   const FilterSpace& space);

// What of a masked object's content samples gradients or pictures in the masked image itself: the
// reach of those draws (none: anywhere, empty: nowhere) and where the image must start for them.
// Objects drawn in layers of their own are left out, as their draws go to the layer's image.
struct MaskedPatterns {
    std::optional<geom::Rectangle> bounds = geom::Rectangle{};
    ContentPlacement placement = ContentPlacement::Anywhere;
};
MaskedPatterns maskedContentPatterns(const display::DisplayObject& object, const geom::Matrix& matrix);

// The reach of the draws that sample gradients or pictures in the image of the object's own layer
// (none: anywhere, empty: nowhere): its own and its children's, those of the layers inside it and of
// its masked children left out, as they go to images of their own.
std::optional<geom::Rectangle> layerContentPatternBounds(const display::DisplayObject& object,
                                                        const geom::Matrix& matrix);

// What a masked object's content does with what lies below it: the blend modes of the object and its
// shown children down to the first layer on each path (a layer's children blend inside its image),
// masked children included, as their images are windows onto this one.
ContentBackdrop maskedContentBackdrop(const display::DisplayObject& object);

}  // namespace view::render
