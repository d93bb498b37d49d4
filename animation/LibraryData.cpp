/*
 * Reads typed values from library records. Each read* helper looks up one field and hands the
 * resulting node to a DataNode conversion or to an array helper. A missing key gives a null node,
 * so it reads as whatever the conversions give for null. The array helpers return nullopt for a
 * value that is no array, an empty vector for an empty array, and otherwise one converted entry
 * per element, in order.
 */
#include "animation/LibraryData.h"

namespace anim {

namespace {

template <typename Element, typename Convert>
std::optional<std::vector<Element>> convertArray(const DataNode& value, Convert convert) {
    // nullopt keeps a missing or non-array value distinct from an empty array.
    if (!value.isArray()) return std::nullopt;
    std::vector<Element> elements;
    elements.reserve(value.size());
    // Each element converts on its own. A null or container element gives what the element
    // conversion gives for it and is never skipped, so indices line up with the source.
    value.forEachElement([&](const DataNode& element) { elements.push_back(convert(element)); });
    return elements;
}

}  // namespace

std::int32_t readInt(const DataNode& record, std::string_view key) {
    return record.field(key).toInt();
}

double readFloat(const DataNode& record, std::string_view key) {
    return record.field(key).toFloat();
}

bool readBool(const DataNode& record, std::string_view key) {
    return record.field(key).toBool();
}

core::OptionalString readString(const DataNode& record, std::string_view key) {
    return record.field(key).toStringOrNull();
}

core::Value readLoose(const DataNode& record, std::string_view key) {
    return record.field(key).loose();
}

core::ArrayPtr readArray(const DataNode& record, std::string_view key) {
    return asArray(record.field(key));
}

std::optional<std::vector<std::int32_t>> readIntArray(const DataNode& record, std::string_view key) {
    return toIntArray(record.field(key));
}

std::optional<std::vector<double>> readFloatArray(const DataNode& record, std::string_view key) {
    return toFloatArray(record.field(key));
}

std::optional<std::vector<core::OptionalString>> readStringArray(const DataNode& record, std::string_view key) {
    return toStringArray(record.field(key));
}

core::ArrayPtr asArray(const DataNode& value) {
    // A value that is no array gives a null pointer, not an empty array.
    if (!value.isArray()) return nullptr;
    // The whole array, nested containers included, is built as a loose value before its array is
    // handed out.
    const core::Value loose = value.loose();
    return loose.asArray();
}

std::optional<std::vector<std::int32_t>> toIntArray(const DataNode& value) {
    return convertArray<std::int32_t>(value, [](const DataNode& element) { return element.toInt(); });
}

std::optional<std::vector<double>> toFloatArray(const DataNode& value) {
    return convertArray<double>(value, [](const DataNode& element) { return element.toFloat(); });
}

std::optional<std::vector<core::OptionalString>> toStringArray(const DataNode& value) {
    return convertArray<core::OptionalString>(value, [](const DataNode& element) { return element.toStringOrNull(); });
}

}  // namespace anim
