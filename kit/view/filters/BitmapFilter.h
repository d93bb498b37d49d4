#pragma once

#include <variant>

#include "kit/view/filters/BlurFilter.h"
#include "kit/view/filters/ColorMatrixFilter.h"
#include "kit/view/filters/DropShadowFilter.h"
#include "kit/view/filters/GlowFilter.h"

namespace view::filters {

// One entry of a display object's filter list; the renderer visits it.
using BitmapFilter = std::variant<BlurFilter, ColorMatrixFilter, DropShadowFilter, GlowFilter>;

}  // namespace view::filters
