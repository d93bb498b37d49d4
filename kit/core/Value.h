#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace core {

class Value;

// Anything with identity that a loose value can refer to (instances, maps, byte buffers, dates).
class Object {
public:
    virtual ~Object() = default;
    // The full registered class name, as used in messages and the class registry.
    virtual std::string className() const { return "Object"; }
    // Text form used when the object is joined into text.
    virtual std::string toText() const { return className(); }
    // Writes a field by name; an object without dynamic fields refuses.
    virtual void setField(const std::string& name, const Value& value);
};

using ObjectPtr = std::shared_ptr<Object>;

using Array = std::vector<Value>;
using ArrayPtr = std::shared_ptr<Array>;

class Record;
using RecordPtr = std::shared_ptr<Record>;

// A loosely typed value: null, Bool, Int (32-bit), Float (64-bit), String, array, record or object.
// Arrays, records and objects are references: copying the value shares the container.
class Value {
public:
    enum class Kind { Null, Bool, Int, Float, String, Array, Record, Object };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool value) : storage_(value) {}
    Value(int value) : storage_(std::int32_t{value}) {}
    Value(double value) : storage_(value) {}
    Value(std::string value) : storage_(std::move(value)) {}
    Value(std::string_view value) : storage_(std::string(value)) {}
    Value(const char* value) : storage_(std::string(value)) {}
    Value(ArrayPtr value);
    Value(RecordPtr value);
    Value(ObjectPtr value);
    template <typename T>
    requires std::is_base_of_v<Object, T> Value(std::shared_ptr<T> value)
        : Value(std::static_pointer_cast<Object>(std::move(value))) {}

    Kind kind() const { return static_cast<Kind>(storage_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isInt() const { return kind() == Kind::Int; }
    bool isFloat() const { return kind() == Kind::Float; }
    bool isNumber() const { return isInt() || isFloat(); }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isRecord() const { return kind() == Kind::Record; }
    bool isObject() const { return kind() == Kind::Object; }

    // Direct access; each requires the value to be of that kind.
    bool asBool() const { return std::get<bool>(storage_); }
    std::int32_t asInt() const { return std::get<std::int32_t>(storage_); }
    double asFloat() const { return std::get<double>(storage_); }
    const std::string& asString() const { return std::get<std::string>(storage_); }
    const ArrayPtr& asArray() const { return std::get<ArrayPtr>(storage_); }
    const RecordPtr& asRecord() const { return std::get<RecordPtr>(storage_); }
    const ObjectPtr& asObject() const { return std::get<ObjectPtr>(storage_); }

    // The object this value refers to when it is of class T, else null.
    template <typename T>
    std::shared_ptr<T> objectAs() const {
        return isObject() ? std::dynamic_pointer_cast<T>(asObject()) : nullptr;
    }

    // Field of a record; null for a missing field or a value that is no record.
    Value field(std::string_view name) const;
    // Element of an array; null out of range or for a value that is no array.
    Value element(std::size_t index) const;

    // Loose equality: numbers by value (Int and Float compare numerically), strings by content,
    // containers and objects by identity.
    friend bool operator==(const Value& left, const Value& right);

private:
    std::variant<std::monostate, bool, std::int32_t, double, std::string, ArrayPtr, RecordPtr, ObjectPtr> storage_;
};

// A record with named fields, kept in insertion order. Setting an existing name replaces its value
// in place.
class Record {
public:
    using Field = std::pair<std::string, Value>;

    static RecordPtr create() { return std::make_shared<Record>(); }

    bool has(std::string_view name) const { return find(name) != nullptr; }
    // The value of a field, or null when there is none.
    Value get(std::string_view name) const;
    void set(std::string_view name, Value value);
    bool remove(std::string_view name);
    const std::vector<Field>& fields() const { return fields_; }
    std::size_t size() const { return fields_.size(); }

private:
    // Records beyond this many fields find names through an index (parsed data may hold very many).
    static constexpr std::size_t INDEXED_FROM = 16;

    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };

    // The position of the field, or fields_.size().
    std::size_t position(std::string_view name) const;
    const Value* find(std::string_view name) const;

    std::vector<Field> fields_;
    // Name to position, kept while the record is large; emptied when a removal shifts positions.
    mutable std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> index_;
};

inline ArrayPtr makeArray(Array elements = {}) {
    return std::make_shared<Array>(std::move(elements));
}

}  // namespace core
