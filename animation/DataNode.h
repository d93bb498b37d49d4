#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "kit/core/Conversions.h"
#include "kit/core/JsonDocument.h"
#include "kit/core/Value.h"

namespace anim {

// One value of library data as the record readers see it: an element of the parsed JSON document
// (a library's data is read straight from it, so no loose copy of the whole data is ever built),
// or a loose value (records handed in by callers that hold them so). Both read alike: a key the
// record lacks, an index past the end and anything asked of a value of another kind read as null,
// and the conversions are those of loose values (Conversions.h), as if the element had been parsed
// into one.
class DataNode {
public:
    // Null.
    DataNode() = default;
    // Refers to the value, which must outlive the node.
    DataNode(const core::Value& value) : source_(&value) {}
    explicit DataNode(simdjson::dom::element element) : source_(element) {}

    bool isNull() const;
    bool isNumber() const;
    bool isBool() const;
    bool isArray() const;
    bool isRecord() const;

    // The number of an Int or Float (0 for anything else).
    double number() const;
    // The value of a boolean (false for anything else).
    bool boolean() const;

    // The elements of an array, in order (none for anything else).
    std::vector<DataNode> elements() const;
    // Calls `visit` with each element of an array, in order.
    template <typename Visit>
    void forEachElement(Visit&& visit) const;
    // The element at `index`; null past the end or for a value that is no array. Walks the array up
    // to the index: for a whole array use `elements` or `forEachElement`.
    DataNode element(std::size_t index) const;
    std::size_t size() const;

    // The field of a record (of a name given twice, the later); null when the record lacks it.
    DataNode field(std::string_view name) const;
    bool has(std::string_view name) const;

    // The value as a loose value: containers are built whole.
    core::Value loose() const;

    std::int32_t toInt() const;
    double toFloat() const;
    bool toBool() const;
    core::OptionalString toStringOrNull() const;

private:
    // The value when it is a number, a boolean, a text or null; containers give null.
    core::Value scalar() const;

    std::variant<std::monostate, const core::Value*, simdjson::dom::element> source_;
};

template <typename Visit>
void DataNode::forEachElement(Visit&& visit) const {
    if (const auto* element = std::get_if<simdjson::dom::element>(&source_)) {
        simdjson::dom::array array;
        if (element->get_array().get(array) != simdjson::SUCCESS) return;
        for (simdjson::dom::element child : array) visit(DataNode(child));
        return;
    }
    if (const auto* value = std::get_if<const core::Value*>(&source_)) {
        if (!(*value)->isArray() || !(*value)->asArray()) return;
        for (const core::Value& child : *(*value)->asArray()) visit(DataNode(child));
    }
}

}  // namespace anim
