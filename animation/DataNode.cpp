/*
 * Reads one value of library data whether source_ holds a simdjson element, a pointer to a loose
 * value, or nothing. Every accessor tries the element first, then the loose value, and treats the
 * empty state as null, zero or false. Element conversions go through scalar() or loose(), so they
 * reach the same core conversions a loose value would.
 */
#include "animation/DataNode.h"

namespace anim {

namespace {

using Type = simdjson::dom::element_type;

bool isNumberType(Type type) {
    return type == Type::INT64 || type == Type::UINT64 || type == Type::DOUBLE;
}

double numberOf(simdjson::dom::element element) {
    switch (element.type()) {
        case Type::INT64:
            // The switch has already checked the type, so the unchecked getters cannot fail.
            return static_cast<double>(element.get_int64().value_unsafe());
        case Type::UINT64:
            return static_cast<double>(element.get_uint64().value_unsafe());
        case Type::DOUBLE:
            return element.get_double().value_unsafe();
        default:
            // A non-number reads as 0 rather than an error.
            return 0;
    }
}

}  // namespace

bool DataNode::isNull() const {
    if (const auto* element = std::get_if<simdjson::dom::element>(&source_)) return element->is_null();
    if (const auto* value = std::get_if<const core::Value*>(&source_)) return (*value)->isNull();
    // An empty node, including a missing field or an index past the end, reads as null.
    return true;
}

bool DataNode::isNumber() const {
    if (const auto* element = std::get_if<simdjson::dom::element>(&source_)) return isNumberType(element->type());
    if (const auto* value = std::get_if<const core::Value*>(&source_)) return (*value)->isNumber();
    return false;
}

bool DataNode::isArray() const {
    if (const auto* element = std::get_if<simdjson::dom::element>(&source_)) return element->is_array();
    if (const auto* value = std::get_if<const core::Value*>(&source_)) {
        // A loose value counts as an array only when it is of the array kind and its array pointer
        // is set. Later code dereferences asArray() after this check.
        return (*value)->isArray() && (*value)->asArray();
    }
    return false;
}

bool DataNode::isRecord() const {
    if (const auto* element = std::get_if<simdjson::dom::element>(&source_)) return element->is_object();
    if (const auto* value = std::get_if<const core::Value*>(&source_)) {
        // The same kind-plus-pointer test applies to records, for the same reason.
        return (*value)->isRecord() && (*value)->asRecord();
    }
    return false;
}

bool DataNode::isBool() const {
    if (const auto* element = std::get_if<simdjson::dom::element>(&source_)) return element->is_bool();
    if (const auto* value = std::get_if<const core::Value*>(&source_)) return (*value)->isBool();
    return false;
}

bool DataNode::boolean() const {
    if (const auto* element = std::get_if<simdjson::dom::element>(&source_)) {
        // A non-boolean element gives false instead of an error.
        return element->is_bool() && element->get_bool().value_unsafe();
    }
    if (const auto* value = std::get_if<const core::Value*>(&source_)) return (*value)->isBool() && (*value)->asBool();
    return false;
}

double DataNode::number() const {
    if (const auto* element = std::get_if<simdjson::dom::element>(&source_)) return numberOf(*element);
    if (const auto* value = std::get_if<const core::Value*>(&source_)) {
        // Int is tested before Float. Every other kind, including text such as "3", gives 0; toInt
        // converts text instead.
        if ((*value)->isInt()) return (*value)->asInt();
        if ((*value)->isFloat()) return (*value)->asFloat();
    }
    return 0;
}

std::vector<DataNode> DataNode::elements() const {
    std::vector<DataNode> result;
    // size() is 0 for anything but an array, so the reserve is harmless.
    result.reserve(size());
    forEachElement([&result](const DataNode& element) { result.push_back(element); });
    return result;
}

DataNode DataNode::element(std::size_t index) const {
    if (const auto* element = std::get_if<simdjson::dom::element>(&source_)) {
        simdjson::dom::array array;
        if (element->get_array().get(array) != simdjson::SUCCESS) return {};
        simdjson::dom::element child;
        // An index past the end makes at() fail, which gives a null node.
        if (array.at(index).get(child) != simdjson::SUCCESS) return {};
        return DataNode(child);
    }
    if (const auto* value = std::get_if<const core::Value*>(&source_)) {
        // isArray() guarantees the array pointer is set before it is dereferenced.
        if (!isArray() || index >= (*value)->asArray()->size()) return {};
        return DataNode((*(*value)->asArray())[index]);
    }
    return {};
}

std::size_t DataNode::size() const {
    if (const auto* element = std::get_if<simdjson::dom::element>(&source_)) {
        simdjson::dom::array array;
        // A non-array element reports size 0.
        return element->get_array().get(array) == simdjson::SUCCESS ? array.size() : 0;
    }
    if (const auto* value = std::get_if<const core::Value*>(&source_)) {
        return isArray() ? (*value)->asArray()->size() : 0;
    }
    return 0;
}

DataNode DataNode::field(std::string_view name) const {
    if (const auto* element = std::get_if<simdjson::dom::element>(&source_)) {
        simdjson::dom::object object;
        if (element->get_object().get(object) != simdjson::SUCCESS) return {};
        // Parsed records keep the last value of a name given twice, so the whole record is searched.
        DataNode found;
        for (const simdjson::dom::key_value_pair field : object) {
            if (field.key == name) found = DataNode(field.value);
        }
        return found;
    }
    if (const auto* value = std::get_if<const core::Value*>(&source_)) {
        if (!isRecord()) return {};
        for (const core::Record::Field& field : (*value)->asRecord()->fields()) {
            // A loose record returns the first field of the given name that fields() yields.
            if (field.first == name) return DataNode(field.second);
        }
    }
    return {};
}

bool DataNode::has(std::string_view name) const {
    if (const auto* element = std::get_if<simdjson::dom::element>(&source_)) {
        simdjson::dom::object object;
        if (element->get_object().get(object) != simdjson::SUCCESS) return false;
        for (const simdjson::dom::key_value_pair field : object) {
            // Only presence matters here, so the search stops at the first match.
            if (field.key == name) return true;
        }
        return false;
    }
    if (const auto* value = std::get_if<const core::Value*>(&source_)) {
        return isRecord() && (*value)->asRecord()->has(name);
    }
    return false;
}

core::Value DataNode::loose() const {
    // This converts the whole subtree, which can be costly for a large container.
    if (const auto* element = std::get_if<simdjson::dom::element>(&source_)) return core::json::toValue(*element);
    if (const auto* value = std::get_if<const core::Value*>(&source_)) return **value;
    return {};
}

core::Value DataNode::scalar() const {
    if (const auto* element = std::get_if<simdjson::dom::element>(&source_)) {
        // Containers give null so that scalar conversions never build them.
        if (element->is_array() || element->is_object()) return {};
        return core::json::toValue(*element);
    }
    if (const auto* value = std::get_if<const core::Value*>(&source_)) return **value;
    return {};
}

std::int32_t DataNode::toInt() const {
    if (const auto* element = std::get_if<simdjson::dom::element>(&source_)) {
        // Numbers convert directly. Other element kinds fall past the loose-value test to
        // scalar(), so text "12" reaches core::toInt as a loose text value.
        if (isNumberType(element->type())) return core::truncateToInt(numberOf(*element));
    }
    if (const auto* value = std::get_if<const core::Value*>(&source_)) return core::toInt(**value);
    // An empty node reaches here too; scalar() gives null for it.
    return core::toInt(scalar());
}

double DataNode::toFloat() const {
    if (const auto* element = std::get_if<simdjson::dom::element>(&source_)) {
        if (isNumberType(element->type())) return numberOf(*element);
    }
    if (const auto* value = std::get_if<const core::Value*>(&source_)) return core::toFloat(**value);
    return core::toFloat(scalar());
}

bool DataNode::toBool() const {
    if (const auto* value = std::get_if<const core::Value*>(&source_)) return core::toBool(**value);
    // An element number is true only when its toInt result is nonzero.
    if (isNumber()) return toInt() != 0;
    return core::toBool(scalar());
}

core::OptionalString DataNode::toStringOrNull() const {
    if (const auto* value = std::get_if<const core::Value*>(&source_)) return core::toStringOrNull(**value);
    // An element container is loosened whole so that the string conversion sees its contents.
    if (isArray() || isRecord()) return core::toStringOrNull(loose());
    return core::toStringOrNull(scalar());
}

}  // namespace anim
