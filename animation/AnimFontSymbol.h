#pragma once

#include <cstdint>

#include "animation/AnimSymbol.h"

namespace anim {

// A font of the library: glyph outlines that static and dynamic texts refer to by the symbol id. Its
// glyphs are not read yet. A font makes no display object.
class AnimFontSymbol : public AnimSymbol {
public:
    // Ascent and descent in the font's units: 20 × 1024 of them make one em.
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
};

}  // namespace anim
