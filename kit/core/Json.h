#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "kit/core/Value.h"

namespace core::json {

// Reads one JSON value into loose values: objects become records (fields in text order, a repeated
// name keeps its last value), whole numbers within 32 bits become Int, other numbers Float.
// Raises "Invalid JSON: " + the reader's message for text that is not exactly one JSON value, and
// "Invalid JSON: text of N bytes is over the limit of 67108864 bytes" for text over 64 MiB (library
// data and manifests are far smaller), before anything is read.
inline constexpr std::size_t MAXIMUM_TEXT_BYTES = std::size_t{64} << 20;
Value parse(std::string_view text);

// Spare bytes the reader may read past the end of a text. A text kept in a string with this much
// room beyond its size (capacity) is read where it stands (Document, JsonDocument.h); any other is
// copied first.
inline constexpr std::size_t TEXT_PADDING = 64;
// A copy of the text in a string with that room.
std::string paddedText(std::string_view text);

// Writes a loose value as JSON text without indentation. NaN and infinities are written as null;
// objects as their text form.
std::string stringify(const Value& value);

}  // namespace core::json
