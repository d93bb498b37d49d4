#pragma once

#include <pango/pangocairo.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "kit/view/render/CairoPainter.h"

namespace view::text {
class TextField;
}

namespace view::render {

// Releases a GObject reference (pango layouts, contexts, font maps).
struct GObjectRelease {
    void operator()(void* object) const { g_object_unref(object); }
};
template <typename T>
using GObjectHandle = std::unique_ptr<T, GObjectRelease>;

// Lays text fields out with pango and draws them: background, lines of text, caret, border, all
// clipped to the field's box. Layouts are kept per field and made again only when the field's
// revision (or an editable field's caret) changes; a field not drawn in a frame loses its layout when
// the frame ends. Only the paragraphs and lines that reach into the box (or to an editable field's
// caret) are laid out and drawn, and an editable field scrolls sideways to keep its caret shown.
class TextFieldPainter {
public:
    TextFieldPainter();
    ~TextFieldPainter();
    TextFieldPainter(const TextFieldPainter&) = delete;
    TextFieldPainter& operator=(const TextFieldPainter&) = delete;

    // Makes the font map afresh when fonts were registered since it was made. Pango reads the system's
    // fonts for a new map on a thread of its own and the map's first layout waits for that, so a frame
    // that begins with this, before any field is drawn, lets the reading overlap the frames that
    // follow instead of stalling the first frame that shows a field.
    void refreshFontMap();
    void paint(cairo_t* context, const text::TextField& field, const PaintState& state);
    // Drops the layouts of fields that were not drawn since the last call.
    void endFrame();

    struct FieldLayout;

private:
    FieldLayout& layoutFor(const text::TextField& field, const PaintState& state);

    GObjectHandle<PangoFontMap> fontMap_;
    GObjectHandle<PangoContext> pangoContext_;
    std::uint64_t fontRegistrations_ = ~std::uint64_t{0};
    std::unordered_map<const text::TextField*, std::unique_ptr<FieldLayout>> layouts_;
};

}  // namespace view::render
