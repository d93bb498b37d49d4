#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/core/Conversions.h"
#include "kit/core/OwnedGraph.h"
#include "kit/core/Value.h"
#include "kit/core/app/Future.h"
#include "kit/core/utils/Bytes.h"

namespace core::utils {

class AssetManifest;
using AssetManifestPtr = std::shared_ptr<AssetManifest>;

// A library's manifest: the library class to build and its arguments, the library's name, its asset
// entries as decoded, and the root path that the entries' paths are relative to.
class AssetManifest {
public:
    // Null when the manifest's "assets" was neither a list nor serialized text of one.
    ArrayPtr assets = makeArray();
    std::vector<std::string> libraryArgs;
    OptionalString libraryType;
    OptionalString name;
    OptionalString rootPath;
    int version = 2;
    // The whole value decoded from serialized "assets" text; it may hold itself, so it is taken
    // apart when the manifest is dropped.
    core::OwnedGraph decodedAssets;

    static AssetManifestPtr create() { return std::make_shared<AssetManifest>(); }

    // The manifest of a JSON text; null for a null or empty text. Raises the JSON reader's error for
    // text that is not JSON, and the decoder's error for serialized "assets" it cannot read.
    static AssetManifestPtr parse(const OptionalString& data, const OptionalString& rootPath);
    // JSON text of this manifest, with "assets" as one serialized string.
    std::string serialize() const;

    static AssetManifestPtr fromBytes(const BytesPtr& bytes, const OptionalString& rootPath);
    // Reads the file at once; null for a null path or a missing or empty file.
    static AssetManifestPtr fromFile(const OptionalString& path, const OptionalString& rootPath);
    static app::Future<AssetManifestPtr> loadFromBytes(const BytesPtr& bytes, const OptionalString& rootPath);
    // Reads the file on the worker thread. A null path gives a failed future ("Cannot load manifest:
    // null path"); a read that fails fails the future with the read's error.
    static app::Future<AssetManifestPtr> loadFromFile(const OptionalString& path, const OptionalString& rootPath);

    // The manifest file to read for a path: a ".bundle" directory means its "library.json".
    static OptionalString _resolvePath(const OptionalString& path);
    // The root path to use for a manifest path when the caller gives none.
    static OptionalString _resolveRootPath(const OptionalString& rootPath, const OptionalString& path);
};

}  // namespace core::utils
