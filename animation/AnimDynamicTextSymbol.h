#pragma once

#include "animation/AnimSymbol.h"

namespace anim {

// A dynamic text field of the library. Its text, format and rectangle are not read yet: the record
// reader sets `id` only, and `_createObject` is the base one.
class AnimDynamicTextSymbol : public AnimSymbol {};

}  // namespace anim
