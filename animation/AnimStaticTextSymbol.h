#pragma once

#include "animation/AnimSymbol.h"

namespace anim {

// A static text of the library, drawn from font outlines. Its records are not read yet: the record
// reader sets `id` only, and `_createObject` is the base one.
class AnimStaticTextSymbol : public AnimSymbol {};

}  // namespace anim
