/*
 * Combines and defaults text formats. overlaidWith layers the set fields of one format over
 * another, and kitDefault fills every field except the ascent and descent. laidOutSize turns the
 * optional size into a usable pixel size.
 */
#include "kit/view/text/TextFormat.h"

#include <algorithm>

namespace view::text {

namespace {

template <typename T>
void overlay(T& field, const T& over) {
    // Tests only whether `over` is set, so a set false or 0 still overrides, and an unset field
    // leaves the value below it in place.
    if (over) field = over;
}

}  // namespace

TextFormat TextFormat::overlaidWith(const TextFormat& over) const {
    TextFormat result = *this;
    overlay(result.font, over.font);
    overlay(result.size, over.size);
    overlay(result.color, over.color);
    overlay(result.bold, over.bold);
    overlay(result.italic, over.italic);
    overlay(result.underline, over.underline);
    overlay(result.align, over.align);
    overlay(result.leftMargin, over.leftMargin);
    overlay(result.rightMargin, over.rightMargin);
    overlay(result.indent, over.indent);
    overlay(result.leading, over.leading);
    overlay(result._ascent, over._ascent);
    overlay(result._descent, over._descent);
    return result;
}

TextFormat TextFormat::kitDefault() {
    TextFormat format;
    format.font = "_serif";
    format.size = 12;
    format.color = 0x000000;
    format.bold = false;
    format.italic = false;
    format.underline = false;
    format.align = TextFormatAlign::LEFT;
    format.leftMargin = 0;
    format.rightMargin = 0;
    format.indent = 0;
    format.leading = 0;
    return format;
}

double TextFormat::laidOutSize() const {
    // A null size counts as 12, and the result stays within 1 to MAX_FONT_SIZE: 0 or a negative
    // size gives 1, and 20000 gives 10000.
    return std::clamp(double(size.value_or(12)), 1.0, double(MAX_FONT_SIZE));
}

}  // namespace view::text
