#pragma once

#include <memory>
#include <optional>

#include "animation/AnimSymbol.h"
#include "kit/core/Value.h"
#include "kit/view/geom/Matrix.h"

namespace view::text {
class StaticText;
}

namespace anim {

// A static text of the library: runs of glyphs of the library's fonts, drawn as vector outlines.
// The first display object asked for draws the outlines; every later one copies that drawing, and
// the raw text records are let go once drawn.
class AnimStaticTextSymbol : public AnimSymbol {
public:
    // Most glyph drawing commands one text draws. A glyph whose outline would pass the limit is not
    // drawn (its character still counts), so outlines shared by many glyphs cannot blow up memory.
    static constexpr std::size_t MAX_DRAWN_COMMANDS = std::size_t{1} << 18;

    // Only the translation is used: the origin of the drawing, in pixels.
    std::optional<view::geom::Matrix> matrix;
    // The text records as read, shared with the library data; null once drawn.
    core::ArrayPtr records;
    // The first drawing, never shown; null until drawn.
    std::shared_ptr<view::text::StaticText> rendered;

    // A new static text with the symbol's drawing and characters; never null.
    std::shared_ptr<view::display::DisplayObject> _createObject(const std::shared_ptr<AnimLibrary>& library) override;
};

}  // namespace anim
