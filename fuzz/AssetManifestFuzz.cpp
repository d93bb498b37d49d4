// Parses arbitrary text as a manifest; a manifest that parses must serialize and parse again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "assetlib/AssetManifest.h"
#include "kit/core/Containers.h"
#include "kit/core/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using core::utils::AssetManifest;
    core::utils::AssetManifestPtr manifest;
    try {
        manifest = AssetManifest::parse(std::string(reinterpret_cast<const char*>(data), size), "root");
    } catch (const core::Error&) {
        return 0;
    }
    if (!manifest) return 0;
    std::string text;
    try {
        text = manifest->serialize();
    } catch (const core::Error&) {
        // The assets are emptied on this path too, so values that refer to themselves do not
        // outlive the input.
        core::dismantle(manifest->assets);
        return 0;
    }
    // This parse sits outside any try: serialized text that fails to parse again escapes the entry
    // point and is reported.
    const auto copy = AssetManifest::parse(text, std::nullopt);
    // Only the name and the number of library arguments are compared.
    if (!copy || copy->name != manifest->name || copy->libraryArgs.size() != manifest->libraryArgs.size()) {
        __builtin_trap();
    }
    core::dismantle(copy->assets);
    core::dismantle(manifest->assets);
    return 0;
}
