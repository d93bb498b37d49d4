#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "animation/DataNode.h"
#include "kit/core/Conversions.h"
#include "kit/core/Value.h"

namespace anim {

// Readers of one key of a library data record, by the conversion each field is read with. A key that
// the record lacks (or a record that is not a record) reads as null and converts from there:
//
//   readInt      0 for null, arrays and records; numbers truncated; text by its leading integer
//   readFloat    0 for null, arrays and records; text by its leading number
//   readBool     false for null, arrays and records; numbers and text by their Int conversion
//   readString   null for null; numbers and booleans as text
//   readLoose    the value as it stands, null included
//
// Arrays: readArray gives the array itself, or null for anything else; the typed array readers give
// a new array of the converted elements, or null when the value is not an array.
std::int32_t readInt(const DataNode& record, std::string_view key);
double readFloat(const DataNode& record, std::string_view key);
bool readBool(const DataNode& record, std::string_view key);
core::OptionalString readString(const DataNode& record, std::string_view key);
core::Value readLoose(const DataNode& record, std::string_view key);

core::ArrayPtr readArray(const DataNode& record, std::string_view key);
std::optional<std::vector<std::int32_t>> readIntArray(const DataNode& record, std::string_view key);
std::optional<std::vector<double>> readFloatArray(const DataNode& record, std::string_view key);
std::optional<std::vector<core::OptionalString>> readStringArray(const DataNode& record, std::string_view key);

// The same conversions applied to a value already in hand (an array element, a nested record).
core::ArrayPtr asArray(const DataNode& value);
std::optional<std::vector<std::int32_t>> toIntArray(const DataNode& value);
std::optional<std::vector<double>> toFloatArray(const DataNode& value);
std::optional<std::vector<core::OptionalString>> toStringArray(const DataNode& value);

}  // namespace anim
