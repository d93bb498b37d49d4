/*
 * Draws a static text symbol's glyph records once and then hands out copies: the first caller gets
 * the drawn object itself, while a separate copy kept in rendered seeds every later call.
 */
#include "animation/AnimStaticTextSymbol.h"

#include <string>

#include "animation/StaticTextDrawing.h"
#include "kit/view/text/StaticText.h"

namespace anim {

namespace {

std::shared_ptr<view::text::StaticText> copyOf(const view::text::StaticText& source) {
    auto copy = view::text::StaticText::create();
    copy->setText(source.text());
    copy->_graphics()->copyFrom(*source._graphics());
    return copy;
}

}  // namespace

std::shared_ptr<view::display::DisplayObject> AnimStaticTextSymbol::_createObject(
    const std::shared_ptr<AnimLibrary>& library) {
    // Later calls never read records or the library again, so a symbol drawn without records stays
    // empty for good.
    if (rendered) return copyOf(*rendered);

    auto text = view::text::StaticText::create();
    if (records) {
        // Without a matrix the text starts at the origin.
        const view::geom::Point origin = matrix ? view::geom::Point{matrix->tx, matrix->ty} : view::geom::Point{};
        StaticTextDrawing drawing(*text->_graphics(), library, origin, MAX_DRAWN_COMMANDS);
        for (const core::Value& record : *records) drawing.drawRecord(record);
        text->setText(drawing.text());
    }
    records.reset();
    // A copy rather than text itself, so changes made to the returned object never reach later
    // instances.
    rendered = copyOf(*text);
    return text;
}

}  // namespace anim
