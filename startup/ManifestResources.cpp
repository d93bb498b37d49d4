/*
 * Resets the preload state, resolves the root path, registers the three library paths under it,
 * and splits "loading" and "default" into libraries already available and names still to load.
 */
#include "startup/ManifestResources.h"

#include "assetlib/Assets.h"
#include "kit/core/Conversions.h"

void ManifestResources::init(const core::RecordPtr& config) {
    preloadLibraries.clear();
    preloadLibraryNames.clear();
    rootPath.reset();
    if (config && config->has("rootPath")) {
        rootPath = core::toStringOrNull(config->get("rootPath"));
        // A value that converts to null falls back to "./"; e.g. "assets" becomes "assets/",
        // giving "assets/lib/merrowin.zip".
        if (rootPath && !rootPath->ends_with("/")) *rootPath += "/";
    }
    if (!rootPath) rootPath = "./";

    using core::utils::Assets;
    Assets::bundlePaths.insert_or_assign("merrowin", *rootPath + "lib/merrowin.zip");
    Assets::bundlePaths.insert_or_assign("loading", *rootPath + "lib/loading.zip");
    Assets::libraryPaths.insert_or_assign("default", *rootPath + "manifest/default.json");

    for (const char* name : {"loading", "default"}) {
        if (auto library = Assets::getLibrary(std::string(name))) {
            preloadLibraries.push_back(std::move(library));
        } else {
            preloadLibraryNames.emplace_back(name);
        }
    }
}
