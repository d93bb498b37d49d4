#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kit/core/Value.h"

namespace core {

// A text that may be null; null differs from the empty text.
using OptionalString = std::optional<std::string>;

// The conversions by which loosely typed data is taken as a typed value.
//
//            null   number                 true/false  text                          array/record
//   Int      0      truncated toward zero  1, 0        leading decimal integer       0
//   Float    0      the number             1, 0        leading decimal number        0
//   Bool     false  Int conversion != 0    unchanged   Int conversion != 0           false
//   String   null   number as text         "true"...   the text                      its text form
//
// Numbers beyond the 32-bit range are clamped to it; NaN converts to the Int 0.
std::int32_t toInt(const Value& value);
double toFloat(const Value& value);
bool toBool(const Value& value);
OptionalString toStringOrNull(const Value& value);

// The value joined into text: like toStringOrNull, with "null" for null.
std::string toText(const Value& value);
std::string toText(const OptionalString& text);

// The text between double quotes, as names stand in messages.
inline std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Numbers as text: integers in decimal, floats with up to 15 significant digits ("1", "0.1",
// "1e+20", "NaN", "Infinity", "-Infinity").
std::string numberToText(double number);

// A whole number clamped to the 32-bit range.
std::int32_t clampToInt(std::int64_t value);

// Float to Int: truncated toward zero, NaN gives 0, beyond the 32-bit range clamped.
std::int32_t truncateToInt(double number);

// The standard prefix readings of text: leading blanks, one sign, then the longest number.
// A text without such a number gives 0.
std::int32_t parseLeadingInt(std::string_view text);
double parseLeadingFloat(std::string_view text);

// Whole-number text as decimal, or hexadecimal after "0x"; null when it is not a number.
std::optional<std::int32_t> parseInteger(std::string_view text);

}  // namespace core
