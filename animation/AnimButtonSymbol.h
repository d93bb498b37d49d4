#pragma once

#include "animation/AnimSymbol.h"

namespace anim {

// A button of the library. Its four states and sounds are not read yet: the record reader sets `id`
// and `className` only, and `_createObject` is the base one.
class AnimButtonSymbol : public AnimSymbol {};

}  // namespace anim
