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
// revision changes; a field not drawn in a frame loses its layout when the frame ends. Only the
// paragraphs and lines that reach into the box are laid out and drawn.
class TextFieldPainter {
public:
    TextFieldPainter();
    ~TextFieldPainter();
    TextFieldPainter(const TextFieldPainter&) = delete;
    TextFieldPainter& operator=(const TextFieldPainter&) = delete;

    void paint(cairo_t* context, const text::TextField& field, const PaintState& state);
    // Drops the layouts of fields that were not drawn since the last call.
    void endFrame();

    struct FieldLayout;

private:
    const FieldLayout& layoutFor(const text::TextField& field, const PaintState& state);
    void refreshFontMap();

    GObjectHandle<PangoFontMap> fontMap_;
    GObjectHandle<PangoContext> pangoContext_;
    std::uint64_t fontRegistrations_ = ~std::uint64_t{0};
    std::unordered_map<const text::TextField*, std::unique_ptr<FieldLayout>> layouts_;
};

}  // namespace view::render
