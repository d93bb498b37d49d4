#include "kit/core/Json.h"

// The reader's header trips GCC's dangling-pointer analysis in its own inline code.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#include <simdjson.h>
#pragma GCC diagnostic pop

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "kit/core/Conversions.h"
#include "kit/core/Error.h"

namespace core::json {

namespace {

// A whole number within 32 bits is an Int however it is written ("1", "1.0", "1e2"); others are Float.
Value fromNumber(double number) {
    if (number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max() &&
        std::trunc(number) == number) {
        return static_cast<int>(number);
    }
    return number;
}

Value fromElement(simdjson::dom::element element) {
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
        case Type::NULL_VALUE:
            return {};
        case Type::BOOL:
            return bool(element.get_bool().value());
        case Type::INT64:
            return fromNumber(static_cast<double>(element.get_int64().value()));
        case Type::UINT64:
            return fromNumber(static_cast<double>(element.get_uint64().value()));
        case Type::DOUBLE:
            return fromNumber(element.get_double().value());
        case Type::STRING:
            return std::string_view(element.get_string().value());
        case Type::ARRAY: {
            // The container is held in a local: a range over `get_array().value()` would refer into a
            // temporary result that ends before the loop runs.
            const simdjson::dom::array children = element.get_array().value();
            auto array = makeArray();
            array->reserve(children.size());
            for (simdjson::dom::element child : children) array->push_back(fromElement(child));
            return array;
        }
        case Type::OBJECT: {
            const simdjson::dom::object fields = element.get_object().value();
            auto record = Record::create();
            for (simdjson::dom::key_value_pair field : fields) record->set(field.key, fromElement(field.value));
            return record;
        }
    }
    return {};
}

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
    // Refused before the reader allocates its copy and indexes (many times the text's size).
    if (text.size() > MAXIMUM_TEXT_BYTES) {
        throw Error("Invalid JSON: text of " + std::to_string(text.size()) + " bytes is over the limit of " +
                    std::to_string(MAXIMUM_TEXT_BYTES) + " bytes");
    }
    simdjson::dom::parser parser;
    simdjson::padded_string padded(text);
    simdjson::dom::element root;
    const auto status = parser.parse(padded).get(root);
    if (status != simdjson::SUCCESS) {
        throw Error(std::string("Invalid JSON: ") + simdjson::error_message(status));
    }
    return fromElement(root);
}

std::string stringify(const Value& value) {
    // Invalid UTF-8 in a text is replaced rather than failing the whole write.
    return toJson(value).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace core::json
