#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/view/display/BlendMode.h"

namespace view::render {

// Blends `count` premultiplied ARGB32 source pixels, each first scaled by the 8-bit paint alpha
// (255 leaves them as they are), into as many backdrop pixels in place. The two rows never overlap.
using SeparableBlendRow = void (*)(const std::uint32_t* source, std::uint32_t* backdrop, std::size_t count,
                                   std::uint32_t paintAlpha);

// The row loop of a separable blend mode (multiply, screen, overlay, darken, lighten, difference,
// hard light); null for any other mode. Its results are, byte for byte, those of cairo's operator of
// the same name painting the source with that alpha.
SeparableBlendRow separableBlendRow(display::BlendMode mode);

// The 8-bit factor a paint with `alpha` (0..1) scales the source by, as cairo reckons it: the alpha
// rounded to a 16-bit colour channel, of which the upper byte is kept.
std::uint32_t paintAlphaFactor(double alpha);

}  // namespace view::render
