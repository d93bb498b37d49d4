/*
 * Turns JSON text into loose Values through Document and toValue, and writes loose Values as
 * compact JSON through nlohmann's ordered_json. paddedText prepares text that the reader can take
 * without copying.
 */
#include "kit/core/Json.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "kit/core/Conversions.h"
#include "kit/core/Error.h"
#include "kit/core/JsonDocument.h"

namespace core::json {

namespace {

nlohmann::ordered_json toJson(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Null:
            return nullptr;
        case Value::Kind::Bool:
            return value.asBool();
        case Value::Kind::Int:
            return value.asInt();
        case Value::Kind::Float: {
            const double number = value.asFloat();
            // JSON has no NaN or infinity, so these are written as null.
            if (!std::isfinite(number)) return nullptr;
            return number;
        }
        case Value::Kind::String:
            return value.asString();
        case Value::Kind::Array: {
            auto array = nlohmann::ordered_json::array();
            for (const Value& element : *value.asArray()) array.push_back(toJson(element));
            return array;
        }
        case Value::Kind::Record: {
            auto object = nlohmann::ordered_json::object();
            // ordered_json keeps insertion order, so the fields keep the record's order.
            for (const auto& [name, field] : value.asRecord()->fields()) object[name] = toJson(field);
            return object;
        }
        case Value::Kind::Object:
            return toText(value);
    }
    return nullptr;
}

}  // namespace

Value parse(std::string_view text) {
    // No spare bytes are passed, so Document has the reader copy the text first.
    return toValue(Document(text).root());
}

std::string paddedText(std::string_view text) {
    std::string padded;
    // Reserving before assigning leaves at least TEXT_PADDING bytes of capacity past the text.
    padded.reserve(text.size() + TEXT_PADDING);
    padded.assign(text);
    return padded;
}

std::string stringify(const Value& value) {
    // Invalid UTF-8 in a text is replaced rather than failing the whole write.
    return toJson(value).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace core::json
