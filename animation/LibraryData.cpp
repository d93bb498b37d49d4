#include "animation/LibraryData.h"

namespace anim {

namespace {

template <typename Element, typename Convert>
std::optional<std::vector<Element>> convertArray(const core::Value& value, Convert convert) {
    if (!value.isArray()) return std::nullopt;
    std::vector<Element> elements;
    elements.reserve(value.asArray()->size());
    for (const core::Value& element : *value.asArray()) elements.push_back(convert(element));
    return elements;
}

}  // namespace

std::int32_t readInt(const core::Value& record, std::string_view key) {
    return core::toInt(record.field(key));
}

double readFloat(const core::Value& record, std::string_view key) {
    return core::toFloat(record.field(key));
}

bool readBool(const core::Value& record, std::string_view key) {
    return core::toBool(record.field(key));
}

core::OptionalString readString(const core::Value& record, std::string_view key) {
    return core::toStringOrNull(record.field(key));
}

core::Value readLoose(const core::Value& record, std::string_view key) {
    return record.field(key);
}

core::ArrayPtr readArray(const core::Value& record, std::string_view key) {
    return asArray(record.field(key));
}

std::optional<std::vector<std::int32_t>> readIntArray(const core::Value& record, std::string_view key) {
    return toIntArray(record.field(key));
}

std::optional<std::vector<double>> readFloatArray(const core::Value& record, std::string_view key) {
    return toFloatArray(record.field(key));
}

std::optional<std::vector<core::OptionalString>> readStringArray(const core::Value& record, std::string_view key) {
    return toStringArray(record.field(key));
}

core::ArrayPtr asArray(const core::Value& value) {
    return value.isArray() ? value.asArray() : nullptr;
}

std::optional<std::vector<std::int32_t>> toIntArray(const core::Value& value) {
    return convertArray<std::int32_t>(value, [](const core::Value& element) { return core::toInt(element); });
}

std::optional<std::vector<double>> toFloatArray(const core::Value& value) {
    return convertArray<double>(value, [](const core::Value& element) { return core::toFloat(element); });
}

std::optional<std::vector<core::OptionalString>> toStringArray(const core::Value& value) {
    return convertArray<core::OptionalString>(value,
                                              [](const core::Value& element) { return core::toStringOrNull(element); });
}

}  // namespace anim
