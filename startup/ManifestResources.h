#pragma once

#include <optional>
#include <string>
#include <vector>

#include <memory>
#include "kit/core/Value.h"

namespace core::utils {
class AssetLibrary;
}

// The library registrations: the bundles "merrowin" and "loading" and the manifest library "default",
// all below the root path, and the two of them that preload before the scene starts.
class ManifestResources {
public:
    ManifestResources() = delete;

    // The prefix of every registered path; "./" unless the configuration names another.
    static inline std::optional<std::string> rootPath;
    // Of "loading" and "default": those registered already when init ran, as libraries...
    static inline std::vector<std::shared_ptr<core::utils::AssetLibrary>> preloadLibraries;
    // ...and the others, by name.
    static inline std::vector<std::string> preloadLibraryNames;

    // Registers the three paths and fills the preload lists. `config` may be null; its field
    // "rootPath", when present, replaces "./" (a "/" is appended when it does not end with one).
    static void init(const core::RecordPtr& config);
};
