/*
 * Parses "--window-NAME=VALUE" arguments into a window-attribute record. applyWindowOptions picks
 * out the arguments with the prefix, and applyOption splits each at its first "=" and finds the
 * record that owns NAME with ownerOf. readAs then converts VALUE to the kind of value the
 * attribute already holds, and WindowLimits checks integers. A name no record owns goes in as text
 * under "parameters", which is created on demand. Each failure logs a warning naming the argument
 * and leaves the attribute unchanged, and a later valid argument for the same name overwrites an
 * earlier one.
 */
#include "kit/core/system/WindowOptions.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "kit/core/ui/WindowAttributes.h"
#include "kit/core/utils/Log.h"

namespace core::system {

namespace {

constexpr const char* CLASS_NAME = "core.system.System";

// The whole text as a decimal integer, or a hexadecimal one after "0x"; nothing else.
std::optional<std::int64_t> strictInteger(std::string_view text) {
    // One sign is taken off first and put back after parsing, because from_chars accepts no "+"
    // and no "0x" prefix.
    int base = 10;
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // "0x" needs at least one digit after it: "0x" alone (size 2) stays in base 10 and then fails
    // on the "x".
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // Refuses a second sign, as in "--5" or "0x-5", which from_chars would otherwise read as
    // negative.
    if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
    std::int64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return negative ? -magnitude : magnitude;
}

std::optional<double> strictFloat(std::string_view text) {
    double number = 0;
    // With the default format, from_chars takes no leading "+" but does read "inf" and "nan".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

// Either the value read or, when value is empty, the words for what the text should have been,
// used in the warning.
struct Reading {
    std::optional<Value> value;
    const char* expected = "";
};

Reading readAs(const Value& current, std::string_view name, std::string_view text) {
    // The kind of the attribute's current value decides how the text is read, so the record's
    // built-in values fix each option's type.
    switch (current.kind()) {
        case Value::Kind::Bool:
            if (text == "true") return {Value(true)};
            if (text == "false") return {Value(false)};
            return {std::nullopt, "true or false"};
        case Value::Kind::Int: {
            const auto number = strictInteger(text);
            // The range check comes before the cast, so 4294967296 is refused rather than wrapping
            // to 0.
            if (!number || *number < INT32_MIN || *number > INT32_MAX) return {std::nullopt, "an integer"};
            if (!ui::WindowLimits::accepts(name, *number)) return {std::nullopt, "a value in range"};
            return {Value(static_cast<int>(*number))};
        }
        case Value::Kind::Float: {
            const auto number = strictFloat(text);
            if (!number) return {std::nullopt, "a number"};
            return {Value(*number)};
        }
        case Value::Kind::String:
            return {Value(text)};
        // A null attribute takes "60" as the integer 60, but "abc" or "1.5" as text, since
        // strictInteger stops at the ".".
        case Value::Kind::Null: {
            const auto number = strictInteger(text);
            if (number && *number >= INT32_MIN && *number <= INT32_MAX) return {Value(static_cast<int>(*number))};
            return {Value(text)};
        }
        // Any other kind of attribute is refused.
        default:
            return {std::nullopt, "no value from the command line"};
    }
}

RecordPtr recordField(const Record& record, std::string_view name) {
    const Value value = record.get(name);
    return value.isRecord() ? value.asRecord() : nullptr;
}

// The record holding the attribute `name`: the window's, else the render context's, else none.
RecordPtr ownerOf(const RecordPtr& attributes, std::string_view name) {
    // The window's own attribute wins over a render-context attribute of the same name.
    if (attributes->has(name)) return attributes;
    if (auto context = recordField(*attributes, "context"); context && context->has(name)) return context;
    return nullptr;
}

RecordPtr parametersOf(const RecordPtr& attributes) {
    // A "parameters" value that is not a record is replaced by a fresh record.
    if (auto parameters = recordField(*attributes, "parameters")) return parameters;
    auto parameters = Record::create();
    attributes->set("parameters", parameters);
    return parameters;
}

void applyOption(const std::string& argument, const RecordPtr& attributes) {
    // The caller has already checked the prefix, so the substring past it always starts inside the
    // argument.
    const std::string_view option = std::string_view(argument).substr(std::string_view(WINDOW_OPTION_PREFIX).size());
    const auto equals = option.find('=');
    // For example, "--window-=5" (empty name) and "--window-width" (no "=") are refused, while
    // "--window-title=a=b" gives title the text "a=b".
    if (equals == std::string_view::npos || equals == 0) {
        utils::Log::warn(CLASS_NAME, "Ignoring " + argument + ": expected " + WINDOW_OPTION_PREFIX + "NAME=VALUE");
        return;
    }
    const std::string_view name = option.substr(0, equals);
    const std::string_view text = option.substr(equals + 1);
    const RecordPtr owner = ownerOf(attributes, name);
    if (!owner) {
        // An unknown name keeps its text as it is, with no conversion.
        parametersOf(attributes)->set(name, Value(text));
        return;
    }
    const Reading reading = readAs(owner->get(name), name, text);
    if (!reading.value) {
        utils::Log::warn(CLASS_NAME, "Ignoring " + argument + ": expected " + reading.expected + " for " +
                                         std::string(name) + "; keeping the built-in value");
        return;
    }
    owner->set(name, *reading.value);
}

}  // namespace

void applyWindowOptions(const std::vector<std::string>& arguments, const RecordPtr& attributes) {
    if (!attributes) return;
    for (const std::string& argument : arguments) {
        if (argument.starts_with(WINDOW_OPTION_PREFIX)) applyOption(argument, attributes);
    }
}

}  // namespace core::system
