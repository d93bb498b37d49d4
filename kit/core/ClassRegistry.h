#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kit/core/Value.h"

namespace core {

// A registered class: made by its full name with an argument array, or made empty (without running
// its constructor) for the serialization decoder, which then sets its fields by name.
struct ClassInfo {
    std::string name;
    std::function<ObjectPtr(const Array& arguments)> create;
    std::function<ObjectPtr()> createEmpty;
};

// A registered enumeration: its constructor names in declaration order, and how a value is made
// from a constructor name and its arguments.
struct EnumInfo {
    std::string name;
    std::vector<std::string> constructors;
    std::function<Value(const std::string& constructor, const Array& arguments)> create;
};

// A value of an enumeration registered without a factory of its own.
class EnumValue final : public Object {
public:
    EnumValue(std::string enumName, std::string constructor, int index, Array arguments)
        : enumName_(std::move(enumName)), constructor_(std::move(constructor)), index_(index),
          arguments_(std::move(arguments)) {}

    std::string className() const override { return enumName_; }
    std::string toText() const override;
    const std::string& constructor() const { return constructor_; }
    int index() const { return index_; }
    const Array& arguments() const { return arguments_; }

private:
    std::string enumName_;
    std::string constructor_;
    int index_;
    Array arguments_;
};

// The process-wide registry of classes and enumerations by full name.
class ClassRegistry {
public:
    static ClassRegistry& instance();

    void registerClass(ClassInfo info);
    // Registers an enumeration; without a factory its values are EnumValue objects.
    void registerEnum(EnumInfo info);

    const ClassInfo* findClass(const std::string& name) const;
    const EnumInfo* findEnum(const std::string& name) const;

    // Makes an instance of a registered class; null when the name is not registered.
    ObjectPtr createInstance(const std::string& name, const Array& arguments) const;
    // Makes an enumeration value by constructor name; raises "Unknown enum constructor " + name
    // when the enumeration has no such constructor.
    Value createEnum(const EnumInfo& info, const std::string& constructor, const Array& arguments) const;

private:
    ClassRegistry() = default;
    std::map<std::string, ClassInfo, std::less<>> classes_;
    std::map<std::string, EnumInfo, std::less<>> enums_;
};

}  // namespace core
