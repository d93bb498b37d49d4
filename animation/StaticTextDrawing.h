#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "animation/AnimShapeCommandList.h"
#include "kit/core/Value.h"
#include "kit/view/geom/Point.h"

namespace view::display {
class Graphics;
}

namespace anim {

class AnimFontSymbol;
class AnimLibrary;

// Draws the text records of a static text, one after another, as glyph outlines of the library's
// fonts, and gathers the characters of the glyphs it meets. The font, the colour and the pen
// position run on from one record to the next; a record sets only what it holds (a key whose value
// is null is not held). Records without a font draw nothing and add no characters.
class StaticTextDrawing {
public:
    // `origin` is where offsets count from, in pixels; at most `commandLimit` glyph commands are drawn.
    StaticTextDrawing(view::display::Graphics& graphics, std::shared_ptr<AnimLibrary> library, view::geom::Point origin,
                      std::size_t commandLimit);

    void drawRecord(const core::Value& record);
    // The characters of every glyph met so far, as UTF-8.
    const std::string& text() const { return text_; }

private:
    void drawGlyph(const AnimShapeCommandList* outline, double scale);
    void drawCommand(const AnimShapeCommand& command, double scale);

    view::display::Graphics& graphics_;
    std::shared_ptr<AnimLibrary> library_;
    view::geom::Point origin_;
    std::size_t commandsLeft_;
    // ARGB; until a record sets it, white with alpha 0.
    std::int32_t color_ = 0xFFFFFF;
    std::shared_ptr<const AnimFontSymbol> font_;
    view::geom::Point pen_;
    std::string text_;
};

// Appends the character of a code point as UTF-8: code 0 gives a NUL byte, and a code that names no
// character (negative, a surrogate, past U+10FFFF) gives U+FFFD.
void appendCharacter(std::string& text, std::int32_t code);

}  // namespace anim
