#include "kit/core/Value.h"

#include <algorithm>

#include "kit/core/Error.h"

namespace core {

void Object::setField(const std::string& name, const Value&) {
    throw Error("Cannot set field " + name + " of " + className());
}

Value::Value(ArrayPtr value) {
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
        const double a = left.isInt() ? left.asInt() : left.asFloat();
        const double b = right.isInt() ? right.asInt() : right.asFloat();
        return a == b;
    }
    return left.storage_ == right.storage_;
}

Value Record::get(std::string_view name) const {
    const Value* value = find(name);
    return value ? *value : Value();
}

void Record::set(std::string_view name, Value value) {
    auto existing = std::find_if(fields_.begin(), fields_.end(), [&](const Field& f) { return f.first == name; });
    if (existing != fields_.end()) {
        existing->second = std::move(value);
    } else {
        fields_.emplace_back(std::string(name), std::move(value));
    }
}

bool Record::remove(std::string_view name) {
    auto existing = std::find_if(fields_.begin(), fields_.end(), [&](const Field& f) { return f.first == name; });
    if (existing == fields_.end()) return false;
    fields_.erase(existing);
    return true;
}

const Value* Record::find(std::string_view name) const {
    auto existing = std::find_if(fields_.begin(), fields_.end(), [&](const Field& f) { return f.first == name; });
    return existing == fields_.end() ? nullptr : &existing->second;
}

}  // namespace core
