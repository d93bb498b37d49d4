/*
 * Builds a new kit TextField from the symbol's record. The box and behaviour flags are set first.
 * Then a default TextFormat is filled: colour, pixel size, the embedded font's ascent and descent,
 * the font name, and alignment with margins. The initial text is set last, after the default
 * format, so the text takes that format.
 */
#include "animation/AnimDynamicTextSymbol.h"

#include <cmath>

#include "animation/AnimFontSymbol.h"
#include "animation/AnimLibrary.h"
#include "animation/FontResolution.h"
#include "animation/Twips.h"
#include "kit/view/text/TextField.h"

namespace anim {

namespace {

using view::text::TextFormatAlign;

// One twentieth of a pixel per unit, then 1/1024 of the font's em square.
constexpr double FONT_UNITS_PER_EM = 1024;

// "left" and any unknown string give no code, so the format's own alignment stays.
std::optional<TextFormatAlign> alignCode(const std::string& align) {
    if (align == "center") return TextFormatAlign::CENTER;
    if (align == "right") return TextFormatAlign::RIGHT;
    if (align == "justify") return TextFormatAlign::JUSTIFY;
    return std::nullopt;
}

// (the Float value, null reading 0) / 20, truncated toward zero.
int wholePixels(const core::Value& twips) {
    // Truncation toward zero: 30 twips gives 1.5 and then 1; -30 gives -1.5 and then -1.
    return core::toInt(core::Value(std::trunc(twipsToPixels(core::toFloat(twips)))));
}

}  // namespace

std::shared_ptr<view::display::DisplayObject> AnimDynamicTextSymbol::_createObject(
    const std::shared_ptr<AnimLibrary>& library) {
    auto field = view::text::TextField::create();
    field->setWidth(width);
    field->setHeight(height);
    field->_setOffsetX(x);
    field->_setOffsetY(y);
    field->setMultiline(multiline);
    field->setWordWrap(wordWrap);
    field->setDisplayAsPassword(password);
    // A border always brings a background with it.
    if (border) {
        field->setBorder(true);
        field->setBackground(true);
    }
    field->setSelectable(selectable);
    if (input) field->setType(view::text::TextFieldType::INPUT);

    view::text::TextFormat format;
    // Only the low 24 bits are kept, so 0xFF336699 becomes 0x336699.
    if (!color.isNull()) format.color = std::uint32_t(core::toInt(color)) & 0xFFFFFF;
    // Rounds half up. At 20 twips per pixel, 250 gives 12.5, then floor(13.0) gives 13.
    format.size = core::toInt(core::Value(std::floor(fontHeight / TWIPS_PER_PIXEL + 0.5)));
    applyFontMetrics(format, library);
    format.font = fontName;
    resolveFont(format, *field);
    // Margins, indent and leading are applied only when the record has an align string; without
    // one they keep the format's defaults.
    if (align) applyAlignment(format);
    field->setDefaultTextFormat(format);

    if (text) {
        if (html) {
            field->setHtmlText(*text);
        } else {
            field->setText(*text);
        }
    }
    return field;
}

void AnimDynamicTextSymbol::applyFontMetrics(view::text::TextFormat& format,
                                             const std::shared_ptr<AnimLibrary>& library) const {
    // With no library, or no font symbol under `fontID`, ascent and descent stay unset.
    const auto font = library ? library->symbolOf<AnimFontSymbol>(fontID) : nullptr;
    if (!font) return;
    // The result is a fraction of the em: an ascent of 18432 gives 921.6 pixels, and dividing by
    // 1024 gives 0.9.
    format._ascent = twipsToPixels(font->ascent) / FONT_UNITS_PER_EM;
    format._descent = twipsToPixels(font->descent) / FONT_UNITS_PER_EM;
}

void AnimDynamicTextSymbol::applyAlignment(view::text::TextFormat& format) const {
    // An unknown align string leaves the alignment unchanged, but the margins below are still
    // applied.
    if (const auto code = alignCode(*align)) format.align = *code;
    format.leftMargin = wholePixels(leftMargin);
    format.rightMargin = wholePixels(rightMargin);
    format.indent = wholePixels(indent);
    format.leading = wholePixels(leading);
}

}  // namespace anim
