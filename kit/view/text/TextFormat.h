#pragma once

#include <cstdint>
#include <optional>

#include "kit/core/Conversions.h"

namespace view::text {

// Alignment codes of a paragraph.
enum class TextFormatAlign : int { CENTER = 0, END = 1, JUSTIFY = 2, LEFT = 3, RIGHT = 4, START = 5 };

// The largest font size text is laid out at, in pixels: a format may hold a larger size, and its text
// is laid out at this one. Text is laid out at 1 pixel at the least.
inline constexpr int MAX_FONT_SIZE = 10000;

// How characters and paragraphs look. Every field may be null: a null field takes its value from the
// format underneath (a field's default format, then the kit's defaults).
struct TextFormat {
    core::OptionalString font;
    std::optional<int> size;
    std::optional<std::uint32_t> color;  // 0xRRGGBB
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<TextFormatAlign> align;
    std::optional<int> leftMargin;
    std::optional<int> rightMargin;
    std::optional<int> indent;
    std::optional<int> leading;
    // Ascent and descent as fractions of the size; null takes them from the font.
    std::optional<double> _ascent;
    std::optional<double> _descent;

    // This format with every field that `over` sets taken from `over`.
    TextFormat overlaidWith(const TextFormat& over) const;

    // The format a new field starts with: "_serif", 12 pixels, black, left-aligned, no margins.
    static TextFormat kitDefault();

    // The size, in pixels, that text of this format is laid out at: its size (12 when null) brought
    // within 1 and MAX_FONT_SIZE.
    double laidOutSize() const;

    friend bool operator==(const TextFormat&, const TextFormat&) = default;
};

}  // namespace view::text
