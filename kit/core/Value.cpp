/*
 * Implements loose Values and records with ordered fields. Records search linearly while small
 * and, past INDEXED_FROM fields, through a name-to-position index built lazily on lookup, extended
 * on append and dropped on removal.
 */
#include "kit/core/Value.h"

#include <algorithm>

#include "kit/core/Error.h"

namespace core {

void Object::setField(const std::string& name, const Value&) {
    throw Error("Cannot set field " + name + " of " + className());
}

Value::Value(ArrayPtr value) {
    // A null pointer leaves the value null, so isArray always implies a non-null asArray.
    if (value) storage_ = std::move(value);
}

Value::Value(RecordPtr value) {
    if (value) storage_ = std::move(value);
}

Value::Value(ObjectPtr value) {
    if (value) storage_ = std::move(value);
}

Value Value::field(std::string_view name) const {
    return isRecord() ? asRecord()->get(name) : Value();
}

Value Value::element(std::size_t index) const {
    if (!isArray() || index >= asArray()->size()) return {};
    return (*asArray())[index];
}

bool operator==(const Value& left, const Value& right) {
    if (left.isNumber() && right.isNumber()) {
        // Int 1 and Float 1.0 compare equal; NaN equals nothing, not even itself.
        const double a = left.isInt() ? left.asInt() : left.asFloat();
        const double b = right.isInt() ? right.asInt() : right.asFloat();
        return a == b;
    }
    // Variant equality compares strings by content, shared pointers by identity, and nulls as
    // equal.
    return left.storage_ == right.storage_;
}

Value Record::get(std::string_view name) const {
    const Value* value = find(name);
    return value ? *value : Value();
}

void Record::set(std::string_view name, Value value) {
    const std::size_t existing = position(name);
    if (existing < fields_.size()) {
        fields_[existing].second = std::move(value);
        return;
    }
    fields_.emplace_back(std::string(name), std::move(value));
    // An empty index is left empty; the next lookup on a large record rebuilds it in full.
    if (!index_.empty()) index_.emplace(fields_.back().first, fields_.size() - 1);
}

bool Record::remove(std::string_view name) {
    const std::size_t existing = position(name);
    if (existing == fields_.size()) return false;
    fields_.erase(fields_.begin() + static_cast<std::ptrdiff_t>(existing));
    // Erasing shifts later positions, so the index is dropped and rebuilt on the next lookup.
    index_.clear();
    return true;
}

std::size_t Record::position(std::string_view name) const {
    // Up to 16 fields, a linear search is used and no index is built.
    if (fields_.size() <= INDEXED_FROM) {
        auto existing = std::find_if(fields_.begin(), fields_.end(), [&](const Field& f) { return f.first == name; });
        return static_cast<std::size_t>(existing - fields_.begin());
    }
    if (index_.empty()) {
        for (std::size_t at = 0; at < fields_.size(); ++at) index_.emplace(fields_[at].first, at);
    }
    const auto entry = index_.find(name);
    return entry == index_.end() ? fields_.size() : entry->second;
}

const Value* Record::find(std::string_view name) const {
    const std::size_t existing = position(name);
    return existing == fields_.size() ? nullptr : &fields_[existing].second;
}

}  // namespace core
