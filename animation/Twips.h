#pragma once

#include "kit/core/Conversions.h"
#include "kit/core/Value.h"

namespace anim {

// Positions and lengths in library data are twentieths of a pixel. These are the one conversion of
// that unit to pixels.
inline constexpr double TWIPS_PER_PIXEL = 20;

// A length read as Float, divided without truncation (the scale-9 grid, text rectangles).
constexpr double twipsToPixels(double twips) {
    return twips / TWIPS_PER_PIXEL;
}

// A length of a static text's glyphs (offsets, advances, the glyph scale), read as Float and multiplied
// by a twentieth. The product can differ from the quotient by 20 in the last bit (3 gives
// 0.15000000000000002, not 0.15), so glyph positions keep to their own rule.
inline constexpr double PIXELS_PER_TWIP = 0.05;
constexpr double glyphTwipsToPixels(double twips) {
    return twips * PIXELS_PER_TWIP;
}

// A length read with the Int conversion, so truncated to whole twentieths before the division
// (matrix translations, shape coordinates).
constexpr double wholeTwipsToPixels(std::int32_t twips) {
    return twips / TWIPS_PER_PIXEL;
}
inline double wholeTwipsToPixels(const core::Value& twips) {
    return wholeTwipsToPixels(core::toInt(twips));
}

}  // namespace anim
