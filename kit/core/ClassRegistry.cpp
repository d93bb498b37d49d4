/*
 * Keeps one process-wide table of classes and one of enumerations, each keyed by full name, and
 * makes instances and enumeration values from them. Registering a name again overwrites its entry,
 * and the find methods return pointers into these maps. An enumeration with a factory makes its
 * own values once the constructor name is checked; otherwise an EnumValue records the name, its
 * position in declaration order and the arguments.
 */
#include "kit/core/ClassRegistry.h"

#include <algorithm>

#include "kit/core/Conversions.h"
#include "kit/core/Error.h"

namespace core {

std::string EnumValue::toText() const {
    // Without arguments only the name is written; a constructor Some with 1 and 2 gives
    // "Some(1,2)", with no spaces.
    if (arguments_.empty()) return constructor_;
    std::string text = constructor_ + "(";
    for (std::size_t index = 0; index < arguments_.size(); ++index) {
        if (index > 0) text += ",";
        text += core::toText(arguments_[index]);
    }
    return text + ")";
}

ClassRegistry& ClassRegistry::instance() {
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::registerClass(ClassInfo info) {
    // The key is copied out before info is moved into the map, so it is never read after the move.
    std::string name = info.name;
    classes_.insert_or_assign(std::move(name), std::move(info));
}

void ClassRegistry::registerEnum(EnumInfo info) {
    std::string name = info.name;
    enums_.insert_or_assign(std::move(name), std::move(info));
}

const ClassInfo* ClassRegistry::findClass(const std::string& name) const {
    auto found = classes_.find(name);
    return found == classes_.end() ? nullptr : &found->second;
}

const EnumInfo* ClassRegistry::findEnum(const std::string& name) const {
    auto found = enums_.find(name);
    return found == enums_.end() ? nullptr : &found->second;
}

ObjectPtr ClassRegistry::createInstance(const std::string& name, const Array& arguments) const {
    const ClassInfo* info = findClass(name);
    // A class registered with only createEmpty also gives null here.
    if (!info || !info->create) return nullptr;
    return info->create(arguments);
}

Value ClassRegistry::createEnum(const EnumInfo& info, const std::string& constructor, const Array& arguments) const {
    auto found = std::find(info.constructors.begin(), info.constructors.end(), constructor);
    if (found == info.constructors.end()) {
        throw Error("Unknown enum constructor " + constructor + " of " + info.name);
    }
    if (info.create) return info.create(constructor, arguments);
    const int index = static_cast<int>(found - info.constructors.begin());
    return std::make_shared<EnumValue>(info.name, constructor, index, arguments);
}

}  // namespace core
