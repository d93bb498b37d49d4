#pragma once

#include "animation/AnimSymbol.h"

namespace anim {

// A font of the library: glyph outlines that static and dynamic texts refer to by the symbol id. Its
// glyphs are not read yet: the record reader sets `id` only. A font makes no display object.
class AnimFontSymbol : public AnimSymbol {};

}  // namespace anim
