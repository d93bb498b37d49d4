/*
 * Gives bounds-checked access, by glyph index, to an embedded font's outlines and character codes.
 * An absent array, or an index out of range, yields null or 0 instead of failing.
 */
#include "animation/AnimFontSymbol.h"

namespace anim {

namespace {

template <typename Element>
const Element* elementAt(const std::optional<std::vector<Element>>& elements, std::int64_t index) {
    // A negative index is rejected before the unsigned cast, so -1 cannot wrap into a huge
    // valid-looking index.
    if (!elements || index < 0 || static_cast<std::uint64_t>(index) >= elements->size()) return nullptr;
    return &(*elements)[static_cast<std::size_t>(index)];
}

}  // namespace

const AnimShapeCommandList* AnimFontSymbol::glyphOutline(std::int64_t index) const {
    const GlyphOutline* outline = elementAt(glyphs, index);
    // A missing entry and an entry holding no outline both give null.
    return outline && *outline ? &**outline : nullptr;
}

std::int32_t AnimFontSymbol::characterCode(std::int64_t index) const {
    const std::int32_t* code = elementAt(codes, index);
    return code ? *code : 0;
}

}  // namespace anim
