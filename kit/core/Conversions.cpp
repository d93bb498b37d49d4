/*
 * Converts loose Values to Int, Float, Bool and text, and parses numbers from the start of a text.
 * The number readers share a cursor passed by reference: readSign skips blanks and one sign, and
 * readMagnitude then adds up digits, saturating so that clampToInt can pin the result to the
 * 32-bit range. parseLeadingFloat hands the digit span to from_chars, and when that reports out of
 * range, outOfRangeValue picks infinity or zero. Arrays and records become text through a pair of
 * mutually recursive functions, bounded by nesting depth and total length.
 */
#include "kit/core/Conversions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace core {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value of one hexadecimal digit in either case, or -1 for any other character, which
// readMagnitude takes as the end of the digits.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}


// Skips leading blanks and one sign; returns true for a minus.
bool readSign(std::string_view text, std::size_t& position) {
    while (position < text.size() && isBlank(text[position])) ++position;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        return text[position++] == '-';
    }
    return false;
}

// Reads digits in the given base, saturating far beyond the 32-bit range. Returns the count read.
std::size_t readMagnitude(std::string_view text, std::size_t& position, int base, std::int64_t& magnitude) {
    // 2^40 lies far outside the 32-bit range, so a saturated magnitude still clamps to the right
    // bound, and negating it cannot overflow 64 bits.
    constexpr std::int64_t saturation = std::int64_t{1} << 40;
    std::size_t count = 0;
    magnitude = 0;
    for (; position < text.size(); ++position, ++count) {
        const int digit = base == 16 ? hexDigit(text[position]) : (isDigit(text[position]) ? text[position] - '0' : -1);
        if (digit < 0) break;
        // With magnitude at most 2^40, magnitude * 16 + 15 stays far within 64 bits, so the
        // product cannot overflow before min caps it.
        magnitude = std::min(magnitude * base + digit, saturation);
    }
    return count;
}

// The value of a decimal number that the reader found beyond the range of doubles: infinity when its
// leading digit stands at a positive power of ten, else zero.
double outOfRangeValue(std::string_view number) {
    // Decimal position of the leading nonzero digit: +1 for it and each digit after it before the
    // point, -1 for each zero after the point before it; e.g. "0.001e5" gives -2, then +5 = 3, so
    // infinity.
    std::int64_t scale = 0;
    bool afterPoint = false;
    bool leadingDigitSeen = false;
    std::size_t position = 0;
    for (; position < number.size() && number[position] != 'e' && number[position] != 'E'; ++position) {
        const char c = number[position];
        if (c == '.') {
            afterPoint = true;
        } else if (!leadingDigitSeen && c == '0') {
            if (afterPoint) --scale;
        } else {
            leadingDigitSeen = true;
            if (!afterPoint) ++scale;
        }
    }
    if (position < number.size()) {
        ++position;
        // The sign is noted before the next line steps past it.
        const bool negative = position < number.size() && number[position] == '-';
        if (position < number.size() && (number[position] == '+' || number[position] == '-')) ++position;
        std::int64_t exponent = 0;
        // The exponent saturates at 2^40 like any magnitude, so a huge exponent still moves scale
        // far in its own direction.
        readMagnitude(number, position, 10, exponent);
        scale += negative ? -exponent : exponent;
    }
    return scale > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

// Text forms of containers are bounded: data can hold itself (back references), or share one
// container many times over, and its text must still end. Past these bounds the text reads "...".
constexpr int MAXIMUM_TEXT_DEPTH = 32;
constexpr std::size_t MAXIMUM_COLLECTION_TEXT = 1 << 20;

void appendText(const Value& value, int depth, std::string& text);

void appendCollectionText(const Value& value, int depth, std::string& text) {
    // At depth 32, or once the text has reached 1 MiB, the whole collection is written as "...",
    // so a container that holds itself ends after 32 levels.
    if (depth >= MAXIMUM_TEXT_DEPTH || text.size() >= MAXIMUM_COLLECTION_TEXT) {
        text += "...";
        return;
    }
    if (value.isArray()) {
        text += "[";
        bool first = true;
        for (const Value& element : *value.asArray()) {
            if (!first) text += ",";
            first = false;
            appendText(element, depth + 1, text);
            // Checked after each element, so a container shared many times stops soon after the
            // bound; the closing bracket is still written.
            if (text.size() >= MAXIMUM_COLLECTION_TEXT) break;
        }
        text += "]";
        return;
    }
    text += "{";
    bool first = true;
    for (const auto& [name, field] : value.asRecord()->fields()) {
        // Records read "{ a : 1, b : 2 }", and an empty record reads "{}".
        text += first ? " " : ", ";
        first = false;
        text += name + " : ";
        appendText(field, depth + 1, text);
        if (text.size() >= MAXIMUM_COLLECTION_TEXT) break;
    }
    text += first ? "}" : " }";
}

void appendText(const Value& value, int depth, std::string& text) {
    if (value.isArray() || value.isRecord()) {
        appendCollectionText(value, depth, text);
    } else {
        // Scalars and objects take their usual text form; containers stay in this pair so that
        // depth keeps counting.
        text += toText(value);
    }
}

std::string collectionText(const Value& value) {
    std::string text;
    appendCollectionText(value, 0, text);
    return text;
}

}  // namespace

std::int32_t clampToInt(std::int64_t value) {
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value < lowest ? lowest : (value > highest ? highest : value));
}

std::int32_t truncateToInt(double number) {
    // NaN fails every comparison below, so it is handled first.
    if (std::isnan(number)) return 0;
    // Both bounds are exact doubles: 3e9 gives 2147483647, -2147483648.5 gives the minimum, and
    // anything strictly between truncates toward zero.
    if (number <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (number >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(number);
}

std::int32_t parseLeadingInt(std::string_view text) {
    std::size_t position = 0;
    // Only decimal digits after the sign are read: " 42abc" gives 42, "-" or "abc" give 0, and
    // "99999999999" clamps to 2147483647.
    const bool negative = readSign(text, position);
    std::int64_t magnitude = 0;
    readMagnitude(text, position, 10, magnitude);
    return clampToInt(negative ? -magnitude : magnitude);
}

double parseLeadingFloat(std::string_view text) {
    std::size_t position = 0;
    const bool negative = readSign(text, position);
    // The span starts after the sign, so from_chars sees unsigned text and the sign is applied at
    // the end.
    const std::size_t start = position;
    std::size_t mantissaDigits = 0;
    while (position < text.size() && isDigit(text[position])) ++position, ++mantissaDigits;
    if (position < text.size() && text[position] == '.') {
        ++position;
        while (position < text.size() && isDigit(text[position])) ++position, ++mantissaDigits;
    }
    // Text such as ".", "+" or "e5" has no mantissa digit and gives 0 without calling from_chars.
    if (mantissaDigits == 0) return 0;
    if (position < text.size() && (text[position] == 'e' || text[position] == 'E')) {
        // The exponent joins the span only when a digit follows its optional sign; in "2e+" the
        // span stops at "2".
        std::size_t exponent = position + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        if (exponent < text.size() && isDigit(text[exponent])) {
            position = exponent;
            while (position < text.size() && isDigit(text[position])) ++position;
        }
    }
    double number = 0;
    const std::string_view digits = text.substr(start, position - start);
    // On out of range, from_chars leaves number unchanged, so outOfRangeValue supplies the result,
    // e.g. infinity for "1e400" (scale 401).
    if (std::from_chars(digits.data(), digits.data() + digits.size(), number).ec == std::errc::result_out_of_range) {
        number = outOfRangeValue(digits);
    }
    return negative ? -number : number;
}

std::optional<std::int32_t> parseInteger(std::string_view text) {
    std::size_t position = 0;
    const bool negative = readSign(text, position);
    int base = 10;
    // "0x" counts as a prefix only when a hexadecimal digit follows; "0xg" is the number 0.
    if (position + 2 < text.size() && text[position] == '0' &&
        (text[position + 1] == 'x' || text[position + 1] == 'X') && hexDigit(text[position + 2]) >= 0) {
        base = 16;
        position += 2;
    }
    std::int64_t magnitude = 0;
    // No digit at all (empty, blanks or a lone sign) gives null; reading stops at the first
    // character that is not a digit.
    if (readMagnitude(text, position, base, magnitude) == 0) return std::nullopt;
    if (base == 16 && magnitude <= 0xFFFFFFFF) {
        // Hexadecimal text spells the 32 bits themselves: 0xFFFFFFFF is -1.
        const auto bits = static_cast<std::uint32_t>(magnitude);
        const auto signedBits = static_cast<std::int32_t>(bits);
        // Negative hexadecimal negates the bits modulo 2^32: "-0x1" gives -1 and "-0xFFFFFFFF"
        // gives 1. Hexadecimal above 32 bits falls through to clamping.
        return negative ? static_cast<std::int32_t>(0u - bits) : signedBits;
    }
    // Decimal text clamps: "3000000000" gives 2147483647.
    return clampToInt(negative ? -magnitude : magnitude);
}

std::string numberToText(double number) {
    // Handled first because to_chars would spell these "nan" and "inf".
    if (std::isnan(number)) return "NaN";
    if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
    // Unlike printf, to_chars ignores the locale: the decimal separator is always a point.
    char buffer[32];
    // Fifteen significant digits with trailing zeros dropped: 0.1 + 0.2 writes "0.3".
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::general, 15).ptr;
    return std::string(buffer, end);
}

std::int32_t toInt(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Bool:
            return value.asBool() ? 1 : 0;
        case Value::Kind::Int:
            return value.asInt();
        case Value::Kind::Float:
            return truncateToInt(value.asFloat());
        case Value::Kind::String:
            return parseLeadingInt(value.asString());
        default:
            return 0;
    }
}

double toFloat(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Bool:
            return value.asBool() ? 1 : 0;
        case Value::Kind::Int:
            return value.asInt();
        case Value::Kind::Float:
            return value.asFloat();
        case Value::Kind::String:
            return parseLeadingFloat(value.asString());
        default:
            return 0;
    }
}

bool toBool(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Bool:
            return value.asBool();
        case Value::Kind::Int:
        case Value::Kind::Float:
        case Value::Kind::String:
            // Float and String go through the Int conversion, so 0.5 and "0.9" are false, and
            // "true" is false since it has no leading digit.
            return toInt(value) != 0;
        default:
            return false;
    }
}

OptionalString toStringOrNull(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Null:
            return std::nullopt;
        case Value::Kind::Bool:
            return value.asBool() ? "true" : "false";
        case Value::Kind::Int:
            return std::to_string(value.asInt());
        case Value::Kind::Float:
            return numberToText(value.asFloat());
        case Value::Kind::String:
            return value.asString();
        case Value::Kind::Array:
        case Value::Kind::Record:
            // Arrays and records get the bounded text form built above.
            return collectionText(value);
        case Value::Kind::Object:
            return value.asObject()->toText();
    }
    // Reached only for a kind value outside the enumeration.
    return std::nullopt;
}

std::string toText(const Value& value) {
    return toStringOrNull(value).value_or("null");
}

std::string toText(const OptionalString& text) {
    return text.value_or("null");
}

}  // namespace core
