#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assetlib/BundleAssets.h"
#include "kit/core/ClassRegistry.h"
#include "kit/core/Conversions.h"
#include "kit/core/Value.h"
#include "kit/core/app/Event.h"
#include "kit/core/app/Future.h"
#include "kit/core/utils/Bytes.h"
#include "kit/core/utils/PreloadableLibrary.h"

namespace core::graphics {
class Image;
}
namespace core::media {
class AudioBuffer;
}
namespace core::text {
class Font;
}

namespace core::utils {

class AssetBundle;
class AssetManifest;
class AssetLibrary;

using AssetBundlePtr = std::shared_ptr<AssetBundle>;
using AssetManifestPtr = std::shared_ptr<AssetManifest>;
using AssetLibraryPtr = std::shared_ptr<AssetLibrary>;

// Maps of a library keyed by asset id. Their key order (sorted by id) is the order in which `list`
// and `load` walk them.
template <typename T>
using AssetMap = std::map<std::string, T, std::less<>>;

// The value stored under an id, or null when there is none.
template <typename T>
const T* findValue(const AssetMap<T>& map, std::string_view id) {
    auto found = map.find(id);
    return found == map.end() ? nullptr : &found->second;
}

// One library of assets: for each asset id a type name, a file path or a group of alternative paths,
// a declared size, a preload flag and optionally a registered class that makes the asset; beside that
// the caches of decoded assets. Filled from a manifest (`_fromManifest`) or a bundle (`_fromBundle`),
// loaded through futures (`load`, `loadAsset`), and asked synchronously through the getters.
//
// The virtual operations are the ones a library class may override (the animation library does);
// calls between operations go through them so that an override takes part.
class AssetLibrary : public Object, public PreloadableLibrary, public std::enable_shared_from_this<AssetLibrary> {
public:
    using ImagePtr = std::shared_ptr<graphics::Image>;
    using AudioBufferPtr = std::shared_ptr<media::AudioBuffer>;
    using FontPtr = std::shared_ptr<text::Font>;

    static constexpr const char* CLASS_NAME = "core.utils.AssetLibrary";

    // The registry listens here; no operation of this class dispatches it.
    app::Event<void()> onChange;
    // Loads completed in the current `load`.
    std::int32_t assetsLoaded = 0;
    // Loads started in the current `load`, plus one for the closing count.
    std::int32_t assetsTotal = 0;
    // Bytes counted as loaded.
    std::int32_t bytesLoaded = 0;
    // Bytes last counted for each id; made by the first `load`.
    std::optional<AssetMap<std::int32_t>> bytesLoadedCache;
    // Sum of the declared sizes of the preloaded entries of the last manifest read.
    std::int32_t bytesTotal = 0;
    AssetMap<AudioBufferPtr> cachedAudioBuffers;
    AssetMap<BytesPtr> cachedBytes;
    AssetMap<FontPtr> cachedFonts;
    AssetMap<ImagePtr> cachedImages;
    // Texts; a bundle entry that was missing is stored as null.
    AssetMap<OptionalString> cachedText;
    // The registered class whose construction without arguments yields the asset; null when the
    // entry named a class that is not registered.
    AssetMap<const ClassInfo*> classTypes;
    // True once `load` has completed.
    bool loaded = false;
    // Resolved paths of alternative files of one asset.
    AssetMap<std::vector<std::string>> pathGroups;
    // Resolved file path of each asset.
    AssetMap<std::string> paths;
    // Ids that `load` loads (value true).
    AssetMap<bool> preload;
    // The result of `load`: made by the first `load`, kept while it runs and after it fails, and
    // released when it completes (it would hold this library); `loaded` then answers `load`.
    std::optional<app::Promise<AssetLibraryPtr>> promise;
    // Declared size in bytes (100 when the entry gives none).
    AssetMap<std::int32_t> sizes;
    // Type name of each id (null when the entry gives none); its keys are the library's ids.
    AssetMap<OptionalString> types;

    AssetLibrary() = default;
    ~AssetLibrary() override = default;
    AssetLibrary(const AssetLibrary&) = delete;
    AssetLibrary& operator=(const AssetLibrary&) = delete;

    static AssetLibraryPtr create() { return std::make_shared<AssetLibrary>(); }

    std::string className() const override { return CLASS_NAME; }

    // --- synchronous access ---

    // Whether the library has the id with a type compatible with the one asked for (null: any).
    virtual bool exists(const std::string& id, const OptionalString& type);
    // The asset in its decoded form by type: bytes, font, image, audio buffer (objects) or text.
    // Raises for "TEMPLATE" and for a type outside the seven known names.
    virtual Value getAsset(const std::string& id, const OptionalString& type);
    virtual AudioBufferPtr getAudioBuffer(const std::string& id);
    virtual BytesPtr getBytes(const std::string& id);
    virtual FontPtr getFont(const std::string& id);
    virtual ImagePtr getImage(const std::string& id);
    virtual OptionalString getPath(const std::string& id);
    virtual OptionalString getText(const std::string& id);
    virtual bool isLocal(const std::string& id, const OptionalString& type);
    virtual std::vector<std::string> list(const OptionalString& type);

    // --- asynchronous access ---

    // The asset through a future by type; raises at once for "TEMPLATE" and unknown types.
    virtual app::Future<Value> loadAsset(const std::string& id, const OptionalString& type);
    // Loads every id flagged for preloading; the future reports byte progress and completes with
    // this library.
    virtual app::Future<AssetLibraryPtr> load();
    // The kit's preloader loads a library through `load` (overridable, so a subclass's load runs).
    PreloadFuture preloadLibrary() override { return toPreloadFuture(load()); }
    virtual app::Future<AudioBufferPtr> loadAudioBuffer(const std::string& id);
    virtual app::Future<BytesPtr> loadBytes(const std::string& id);
    virtual app::Future<FontPtr> loadFont(const std::string& id);
    virtual app::Future<ImagePtr> loadImage(const std::string& id);
    virtual app::Future<OptionalString> loadText(const std::string& id);
    // The plain library has nothing to release.
    virtual void unload();
    // Fills the maps and `bytesTotal` from the manifest's asset entries; the maps are not cleared.
    virtual void _fromManifest(const AssetManifestPtr& manifest);

    // --- load bookkeeping (not overridable) ---

    // Counts one completed load (null id: the closing count of `load`).
    void _assetLoaded(const OptionalString& id);
    void load_onProgress(const std::string& id, std::int32_t loadedBytes, std::int32_t totalBytes);
    void load_onError(const std::string& id, const Value& error);
    void loadAudioBuffer_onError(const std::string& id, const Value& error);
    void loadAudioBuffer_onComplete(const std::string& id, const AudioBufferPtr& buffer);
    void loadBytes_onComplete(const std::string& id, const BytesPtr& bytes);
    void loadFont_onComplete(const std::string& id, const FontPtr& font);
    void loadImage_onComplete(const std::string& id, const ImagePtr& image);
    void loadText_onComplete(const std::string& id, const OptionalString& text);

    // Fills the caches and `types` from a bundle's entries, as its manifest (or, without one, the
    // archive itself) lists them.
    void _fromBundle(const AssetBundlePtr& bundle, const AssetManifestPtr& manifest);
    // Fills the caches and `types` from a bundle's entries read and decoded, in their order.
    void _storeBundleAssets(std::vector<BundleAsset> assets);

    // Folds backslashes, doubled slashes (outside a URL's "scheme://") and "." / ".." components.
    static std::string _resolvePath(const std::string& path);
    // Returns the path unchanged.
    static std::string _cacheBreak(const std::string& path) { return path; }

    // --- construction ---

    // A new library of the manifest's library type filled from the manifest; null for a null
    // manifest or a library type that names no registered asset library class.
    static AssetLibraryPtr fromManifest(const AssetManifestPtr& manifest);
    // A new library filled from the bundle; null when its "library.json" is unreadable or names no
    // registered asset library class.
    static AssetLibraryPtr fromBundle(const AssetBundlePtr& bundle);
    // The library of `fromBundle`, made on the main thread while the worker inflates and decodes the
    // bundle's entries: the future completes (on the main thread) once they are stored, with null where
    // `fromBundle` gives null. Manifest errors are raised at once; an entry's damaged data is raised
    // when its results arrive, out of the main queue's drain, and the future stays pending.
    static app::Future<AssetLibraryPtr> fromBundleInBackground(const AssetBundlePtr& bundle);
    static AssetLibraryPtr fromBytes(const BytesPtr& bytes, const OptionalString& rootPath);
    static AssetLibraryPtr fromFile(const OptionalString& path, const OptionalString& rootPath);
    static app::Future<AssetLibraryPtr> loadFromBytes(const BytesPtr& bytes, const OptionalString& rootPath);
    static app::Future<AssetLibraryPtr> loadFromFile(const OptionalString& path, const OptionalString& rootPath);
    // The library's `load()` future, or a failed future with "Could not load asset manifest".
    static app::Future<AssetLibraryPtr> loadFromManifest(const AssetManifestPtr& manifest);

protected:
    AssetLibraryPtr self() { return shared_from_this(); }

private:
    // A new, empty library of the class the manifest names, built with the manifest's arguments;
    // null (with a warning) when the name is not registered or names no asset library.
    static AssetLibraryPtr createForManifest(const AssetManifest& manifest);
    // Constructs the registered class of the id's class step; null for a null class.
    ObjectPtr constructClassType(const std::string& id) const;
    // Starts the preload of one id and wires its callbacks; false when its type loads nothing.
    bool startPreload(const std::string& id);
};

// Registers "core.utils.AssetLibrary" in the class registry. Safe to call any number of times.
void registerAssetLibraryClasses();

}  // namespace core::utils
