#pragma once

#include <cstdint>

#include "animation/AnimSymbol.h"
#include "kit/core/Value.h"

namespace view::text {
class TextField;
struct TextFormat;
}  // namespace view::text

namespace anim {

// A text field of the library: its box, font and size, colour, alignment and margins, its behaviour
// and its initial text. Every instance is a new kit text field, laid out and drawn by the kit.
// Lengths read as loose values are in twentieths of a pixel; `x`, `y`, `width` and `height` are pixels.
class AnimDynamicTextSymbol : public AnimSymbol {
public:
    static constexpr const char* CLASS_NAME = "anim.AnimDynamicTextSymbol";

    core::OptionalString align;
    bool border = false;
    core::Value color;
    std::int32_t fontHeight = 0;
    std::int32_t fontID = 0;
    core::OptionalString fontName;
    double height = 0;
    bool html = false;
    core::Value indent;
    bool input = false;
    core::Value leading;
    core::Value leftMargin;
    bool multiline = false;
    bool password = false;
    core::Value rightMargin;
    bool selectable = false;
    core::OptionalString text;
    double width = 0;
    bool wordWrap = false;
    double x = 0;
    double y = 0;

    // A new text field with this symbol's format and text; never null.
    std::shared_ptr<view::display::DisplayObject> _createObject(const std::shared_ptr<AnimLibrary>& library) override;

private:
    void applyFontMetrics(view::text::TextFormat& format, const std::shared_ptr<AnimLibrary>& library) const;
    void applyAlignment(view::text::TextFormat& format) const;
};

}  // namespace anim
