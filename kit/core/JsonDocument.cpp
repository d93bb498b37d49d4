#include "kit/core/JsonDocument.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "kit/core/Error.h"
#include "kit/core/Json.h"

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

}  // namespace

Document::Document(std::string_view text, std::size_t spareBytes) {
    // Refused before the reader allocates its copy and indexes (many times the text's size).
    if (text.size() > MAXIMUM_TEXT_BYTES) {
        throw Error("Invalid JSON: text of " + std::to_string(text.size()) + " bytes is over the limit of " +
                    std::to_string(MAXIMUM_TEXT_BYTES) + " bytes");
    }
    const bool copyFirst = spareBytes < TEXT_PADDING;
    const auto status = parser_.parse(text.data(), text.size(), copyFirst).get(root_);
    if (status != simdjson::SUCCESS) {
        throw Error(std::string("Invalid JSON: ") + simdjson::error_message(status));
    }
}

Value toValue(simdjson::dom::element element) {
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
            for (simdjson::dom::element child : children) array->push_back(toValue(child));
            return array;
        }
        case Type::OBJECT: {
            const simdjson::dom::object fields = element.get_object().value();
            auto record = Record::create();
            for (simdjson::dom::key_value_pair field : fields) record->set(field.key, toValue(field.value));
            return record;
        }
    }
    return {};
}
}  // namespace core::json
