#include "assetlib/AssetBundle.h"
#include "assetlib/AssetLibrary.h"
#include "assetlib/AssetManifest.h"
#include "kit/core/graphics/Image.h"
#include "kit/core/media/AudioBuffer.h"
#include "kit/core/text/Font.h"
#include "kit/core/utils/AssetCache.h"
#include "kit/core/utils/Log.h"

namespace core::utils {

namespace {

constexpr const char* BUNDLE_MANIFEST_ENTRY = "library.json";

Array toArgumentArray(const std::vector<std::string>& arguments) {
    Array array;
    array.reserve(arguments.size());
    for (const std::string& argument : arguments) array.emplace_back(argument);
    return array;
}

// The entry's bytes, inflated now; null for a null name or a name without an entry.
BytesPtr bundleEntry(AssetBundle& bundle, const OptionalString& name) {
    return name ? bundle.bytes(*name) : nullptr;
}

}  // namespace

AssetLibraryPtr AssetLibrary::createForManifest(const AssetManifest& manifest) {
    if (!manifest.libraryType) return create();
    registerAssetLibraryClasses();
    const std::string& libraryType = *manifest.libraryType;
    const ClassInfo* info = ClassRegistry::instance().findClass(libraryType);
    // A registered class that is no asset library cannot serve; it is reported like an unknown one.
    AssetLibraryPtr library =
        info && info->create
            ? std::dynamic_pointer_cast<AssetLibrary>(info->create(toArgumentArray(manifest.libraryArgs)))
            : nullptr;
    if (!library) Log::warn(CLASS_NAME, "Could not find library type: " + libraryType);
    return library;
}

AssetLibraryPtr AssetLibrary::fromManifest(const AssetManifestPtr& manifest) {
    if (!manifest) return nullptr;
    AssetLibraryPtr library = createForManifest(*manifest);
    if (library) library->_fromManifest(manifest);
    return library;
}

AssetLibraryPtr AssetLibrary::fromBundle(const AssetBundlePtr& bundle) {
    if (!bundle) return nullptr;
    if (bundle->contains(BUNDLE_MANIFEST_ENTRY)) {
        AssetManifestPtr manifest = AssetManifest::fromBytes(bundle->bytes(BUNDLE_MANIFEST_ENTRY), std::nullopt);
        if (!manifest) return nullptr;
        AssetLibraryPtr library = createForManifest(*manifest);
        if (library) library->_fromBundle(bundle, manifest);
        return library;
    }
    AssetLibraryPtr library = create();
    library->_fromBundle(bundle, nullptr);
    return library;
}

void AssetLibrary::_fromBundle(const AssetBundlePtr& bundle, const AssetManifestPtr& manifest) {
    if (!bundle) return;
    if (!manifest) {
        for (const std::string& name : bundle->paths) {
            cachedBytes[name] = bundle->bytes(name);
            types[name] = "BINARY";
        }
        return;
    }
    if (!manifest->assets) return;
    for (const Value& element : *manifest->assets) {
        if (!element.isRecord()) continue;
        const Record& entry = *element.asRecord();
        const OptionalString id = entry.has("id") ? toStringOrNull(entry.get("id")) : toStringOrNull(entry.get("path"));
        if (!id) continue;
        const OptionalString path = toStringOrNull(entry.get("path"));
        if (!entry.has("type")) {
            cachedBytes[*id] = bundleEntry(*bundle, path);
            types[*id] = "BINARY";
            continue;
        }
        const OptionalString type = toStringOrNull(entry.get("type"));
        const std::string typeName = type.value_or("");
        // Texts are inflated straight into their strings; only the entries named here are inflated.
        if (type && typeName == "TEXT") {
            cachedText[*id] = path ? bundle->text(*path) : std::nullopt;
            types[*id] = type;
            continue;
        }
        BytesPtr bytes = bundleEntry(*bundle, path);
        if (type && typeName == "FONT") {
            cachedFonts[*id] = bytes ? text::Font::fromBytes(bytes) : nullptr;
        } else if (type && typeName == "IMAGE") {
            cachedImages[*id] = bytes ? graphics::Image::fromBytes(bytes, path.value_or(*id)) : nullptr;
        } else if (isAudioType(type)) {
            cachedAudioBuffers[*id] = bytes ? media::AudioBuffer::fromBytes(bytes, path.value_or(*id)) : nullptr;
        } else {
            cachedBytes[*id] = bytes;
        }
        types[*id] = type;
    }
}

AssetLibraryPtr AssetLibrary::fromBytes(const BytesPtr& bytes, const OptionalString& rootPath) {
    return fromManifest(AssetManifest::fromBytes(bytes, rootPath));
}

AssetLibraryPtr AssetLibrary::fromFile(const OptionalString& path, const OptionalString& rootPath) {
    return fromManifest(AssetManifest::fromFile(path, rootPath));
}

app::Future<AssetLibraryPtr> AssetLibrary::loadFromBytes(const BytesPtr& bytes, const OptionalString& rootPath) {
    return AssetManifest::loadFromBytes(bytes, rootPath).then(&AssetLibrary::loadFromManifest);
}

app::Future<AssetLibraryPtr> AssetLibrary::loadFromFile(const OptionalString& path, const OptionalString& rootPath) {
    app::Future<AssetManifestPtr> manifest = AssetManifest::loadFromFile(path, rootPath);
    if (!manifest.valid()) return loadFromManifest(nullptr);
    return manifest.then(&AssetLibrary::loadFromManifest);
}

app::Future<AssetLibraryPtr> AssetLibrary::loadFromManifest(const AssetManifestPtr& manifest) {
    AssetLibraryPtr library = fromManifest(manifest);
    if (library) return library->load();
    return app::Future<AssetLibraryPtr>::withError(Value("Could not load asset manifest"));
}

}  // namespace core::utils
