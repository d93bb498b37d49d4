#pragma once

#include <memory>
#include <string>

#include "kit/core/ClassRegistry.h"
#include "kit/core/Value.h"

// Gives the serialization decoder classes and enumerations by full name. A name that is unknown, or
// that is registered as the other kind, yields null.
class TypeResolver {
public:
    virtual ~TypeResolver() = default;
    virtual const core::ClassInfo* resolveClass(const std::string& name) const = 0;
    virtual const core::EnumInfo* resolveEnum(const std::string& name) const = 0;
};

using TypeResolverPtr = std::shared_ptr<TypeResolver>;

// Answers from the process-wide class registry.
class RegistryResolver final : public TypeResolver {
public:
    const core::ClassInfo* resolveClass(const std::string& name) const override;
    const core::EnumInfo* resolveEnum(const std::string& name) const override;
};

// A class itself as a value (the "A" token).
class ClassReference final : public core::Object {
public:
    explicit ClassReference(core::ClassInfo info) : info_(std::move(info)) {}

    std::string className() const override { return "Class"; }
    std::string toText() const override { return info_.name; }
    const core::ClassInfo& info() const { return info_; }

private:
    core::ClassInfo info_;
};

// An enumeration itself as a value (the "B" token).
class EnumReference final : public core::Object {
public:
    explicit EnumReference(core::EnumInfo info) : info_(std::move(info)) {}

    std::string className() const override { return "Enum"; }
    std::string toText() const override { return info_.name; }
    const core::EnumInfo& info() const { return info_; }

private:
    core::EnumInfo info_;
};
