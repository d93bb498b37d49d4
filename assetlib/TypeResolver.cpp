/*
 * Both lookups ask the process-wide registry on every call; this resolver keeps no state of its
 * own.
 */
#include "assetlib/TypeResolver.h"

const core::ClassInfo* RegistryResolver::resolveClass(const std::string& name) const {
    return core::ClassRegistry::instance().findClass(name);
}

const core::EnumInfo* RegistryResolver::resolveEnum(const std::string& name) const {
    return core::ClassRegistry::instance().findEnum(name);
}
