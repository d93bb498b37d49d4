#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assetlib/AssetLibrary.h"
#include "kit/core/Conversions.h"
#include "kit/core/Value.h"
#include "kit/core/app/Event.h"
#include "kit/core/app/Future.h"
#include "kit/core/utils/AssetCache.h"
#include "kit/core/utils/Bytes.h"

namespace core::utils {

// The process-wide registry of asset libraries, and access to single assets by identifier.
//
// An asset identifier is a library name, a colon and a symbol name, split at the first colon; without a
// colon the whole text is the symbol of the library "default" (see _Assets::LibrarySymbol). Libraries
// are found by name in `libraries`; a library not yet loaded is found through the path of its bundle
// archive (`bundlePaths`) or of its manifest (`libraryPaths`), or the name itself taken as a path.
//
// Everything here runs on the main thread. The registry also installs itself as the kit preloader's
// loader of libraries added by name.
class Assets {
public:
    static constexpr const char* CLASS_NAME = "core.utils.Assets";

    template <typename T>
    using NameMap = std::map<std::string, T, std::less<>>;

    // Decoded fonts, images and audio buffers keyed by whole identifier.
    static AssetCache cache;
    // Fired when a registered library reports a change.
    static app::Event<void()> onChange;
    // Library name to the file path of its bundle archive.
    static NameMap<std::string> bundlePaths;
    // The registered libraries; a name may be registered with a null library.
    static NameMap<AssetLibraryPtr> libraries;
    // Library name to the file path of its manifest.
    static NameMap<std::string> libraryPaths;

    Assets() = delete;

    // --- the registry (a null or empty name means "default" in lookups) ---

    static AssetLibraryPtr getLibrary(const OptionalString& name);
    // True also for a name registered with a null library.
    static bool hasLibrary(const OptionalString& name);
    // Registers or replaces the library under the name exactly as given; a different library already
    // registered there is unloaded first.
    static void registerLibrary(const std::string& name, const AssetLibraryPtr& library);
    // Unloads the library of the name, drops its identifiers from the cache and forgets the name.
    static void unloadLibrary(const OptionalString& name);
    // The library, registered and preloaded: a registered one's `load()`, else read from its bundle
    // archive or its manifest and registered as soon as it is made.
    static app::Future<AssetLibraryPtr> loadLibrary(const OptionalString& name);
    // The message for a library that is not registered.
    static std::string _libraryNotFound(const OptionalString& name);
    // Listener on the libraries registered through registerLibrary: empties the cache, fires onChange.
    static void library_onChange();
    // Returns the path unchanged.
    static std::string _cacheBreak(const std::string& path) { return path; }

    // --- access by identifier ---

    // Whether the identifier's library has the symbol with a type compatible with `type` (null:
    // "BINARY"); false when the library is not registered.
    static bool exists(const std::string& id, const OptionalString& type = "BINARY");
    // The asset at once. Missing libraries and symbols, and symbols only loadable asynchronously, are
    // raised through the kit's log. With caching, fonts, images and audio come from and go to `cache`.
    static Value getAsset(const std::string& id, const OptionalString& type, bool useCache = false);
    static media::AudioBufferPtr getAudioBuffer(const std::string& id, bool useCache = true);
    static BytesPtr getBytes(const std::string& id);
    static text::FontPtr getFont(const std::string& id, bool useCache = true);
    static graphics::ImagePtr getImage(const std::string& id, bool useCache = true);
    static OptionalString getText(const std::string& id);
    // The file path of the asset; raised through the log as getAsset when there is none to find.
    static OptionalString getPath(const std::string& id);
    static bool isLocal(const std::string& id, const OptionalString& type, bool useCache = true);
    // The symbol names of every registered library, in name order, without library prefixes.
    static std::vector<std::string> list(const OptionalString& type);

    // The asset through a future; missing libraries and symbols fail the future.
    static app::Future<Value> loadAsset(const std::string& id, const OptionalString& type, bool useCache = false);
    static app::Future<media::AudioBufferPtr> loadAudioBuffer(const std::string& id, bool useCache = true);
    static app::Future<BytesPtr> loadBytes(const std::string& id);
    static app::Future<text::FontPtr> loadFont(const std::string& id, bool useCache = true);
    static app::Future<graphics::ImagePtr> loadImage(const std::string& id, bool useCache = true);
    static app::Future<OptionalString> loadText(const std::string& id);

    static bool isValidAudio(const media::AudioBufferPtr& buffer) { return buffer != nullptr; }
    static bool isValidImage(const graphics::ImagePtr& image) { return image && image->hasPixels(); }

    // Returns the registry to its state at process start (for tests): empty maps, a new cache, no
    // listeners on onChange, and the registry installed as the preloader's library loader.
    static void _reset();
};

}  // namespace core::utils
