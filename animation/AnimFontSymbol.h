#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "animation/AnimShapeCommandList.h"
#include "animation/AnimSymbol.h"

namespace anim {

// One embedded font of the library: the outline and character code of each glyph, and the font's
// metrics. Static texts draw its outlines; dynamic texts read its ascent and descent. A font makes no
// display object of its own, and never changes once read.
class AnimFontSymbol : public AnimSymbol {
public:
    // The outline of one glyph; null where the data held no command stream for it.
    using GlyphOutline = std::optional<AnimShapeCommandList>;

    // Per-glyph advances as the record gives them; texts use their own advances instead.
    std::optional<std::vector<std::int32_t>> advances;
    // Ascent and descent in the font's units: 20 × 1024 of them make one em.
    std::int32_t ascent = 0;
    bool bold = false;
    // The character code of each glyph, by glyph index.
    std::optional<std::vector<std::int32_t>> codes;
    std::int32_t descent = 0;
    // The outline of each glyph, by glyph index, in units where 1024 make one em; null when the
    // record has no outlines at all.
    std::optional<std::vector<GlyphOutline>> glyphs;
    bool italic = false;
    std::int32_t leading = 0;
    core::OptionalString name;

    // The outline of glyph `index`, or null when the font has none for it.
    const AnimShapeCommandList* glyphOutline(std::int64_t index) const;
    // The character code of glyph `index`, or 0 when the font has none for it.
    std::int32_t characterCode(std::int64_t index) const;
};

}  // namespace anim
