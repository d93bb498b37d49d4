/*
 * Serves display objects from the asset layer's libraries. Each request asks core::utils::Assets
 * for the raw image, audio or text, or uses a LibrarySymbol to find the library, and wraps the
 * result as bitmap data, a sound or a movie clip. Bitmap data and sounds go through the shared
 * static cache only when both the caller and cache.enabled allow it. Class bindings live in a
 * separate map from name to weak library pointer, and _reset empties both.
 */
#include "viewassets/Assets.h"

#include "assetlib/Assets.h"
#include "assetlib/LibrarySymbol.h"
#include "kit/core/graphics/Image.h"
#include "kit/core/media/AudioBuffer.h"
#include "kit/core/utils/Log.h"
#include "kit/view/display/BitmapData.h"
#include "kit/view/display/MovieClip.h"
#include "kit/view/media/Sound.h"
#include "viewassets/LibraryFonts.h"

namespace view::utils {

namespace {

constexpr const char* MOVIE_CLIP = "MOVIE_CLIP";

// The same library, also when the binding's library has gone.
bool sameLibrary(const std::weak_ptr<AssetLibrary>& bound, const AssetLibraryPtr& library) {
    // Compares control blocks rather than objects, so an expired weak pointer still matches the
    // library it came from.
    return !bound.owner_before(library) && !library.owner_before(bound);
}

}  // namespace

AssetCache Assets::cache;

std::map<std::string, std::weak_ptr<AssetLibrary>, std::less<>>& Assets::bindings() {
    // A function-local static is built on first use, so the bindings exist even when called during
    // other statics' initialization.
    static std::map<std::string, std::weak_ptr<AssetLibrary>, std::less<>> bound;
    return bound;
}

core::app::Future<core::utils::AssetLibraryPtr> Assets::loadLibrary(const core::OptionalString& name) {
    return core::utils::Assets::loadLibrary(name).map([](const core::utils::AssetLibraryPtr& library) {
        // A null library passes through without font registration.
        if (library) registerLibraryFonts(*library);
        return library;
    });
}

std::shared_ptr<display::MovieClip> Assets::getMovieClip(const std::string& id) {
    const core::utils::_Assets::LibrarySymbol symbol(id);
    if (!symbol.library) {
        // An empty library name is reported as "default".
        const std::string name = symbol.libraryName.empty() ? "default" : symbol.libraryName;
        core::utils::Log::error(CLASS_NAME, "There is no asset library named " + core::quoted(name));
    }
    if (!symbol.exists(MOVIE_CLIP)) {
        core::utils::Log::error(CLASS_NAME, "There is no MovieClip asset with an ID of " + core::quoted(id));
    }
    if (!symbol.isLocal(MOVIE_CLIP)) {
        core::utils::Log::error(CLASS_NAME, "MovieClip asset " + core::quoted(id) + " exists, but only asynchronously");
    }
    // Only a display-side library makes clips; any other answers with none.
    auto library = std::dynamic_pointer_cast<AssetLibrary>(symbol.library);
    return library ? library->getMovieClip(symbol.symbolName) : nullptr;
}

std::shared_ptr<display::BitmapData> Assets::getBitmapData(const std::string& id, bool useCache) {
    const bool cached = useCache && cache.enabled;
    // Only non-null bitmap data is stored, so a missing image is looked up again on every call.
    if (cached && cache.hasBitmapData(id)) return cache.getBitmapData(id);
    auto bitmapData = display::BitmapData::fromImage(core::utils::Assets::getImage(id, false));
    if (cached && bitmapData) cache.setBitmapData(id, bitmapData);
    return bitmapData;
}

std::shared_ptr<media::Sound> Assets::getSound(const std::string& id, bool useCache) {
    const bool cached = useCache && cache.enabled;
    if (cached && cache.hasSound(id)) return cache.getSound(id);
    auto buffer = core::utils::Assets::getAudioBuffer(id, false);
    // A missing buffer returns before the cache is touched, so nothing is stored for it.
    if (!buffer) return nullptr;
    auto sound = media::Sound::fromAudioBuffer(std::move(buffer));
    if (cached) cache.setSound(id, sound);
    return sound;
}

core::app::Future<std::shared_ptr<media::Sound>> Assets::loadSound(const std::string& id, bool useCache) {
    const bool cached = useCache && cache.enabled;
    // A cache hit gives an already completed future without asking the asset layer.
    if (cached && cache.hasSound(id))
        return core::app::Future<std::shared_ptr<media::Sound>>::withValue(cache.getSound(id));
    // Runs before any load starts, so an unregistered library or unlisted sound is reported at
    // call time, as getSound would report it.
    requireListedSound(id);
    core::app::Promise<std::shared_ptr<media::Sound>> promise;
    core::utils::Assets::loadAudioBuffer(id, false)
        .onProgress([promise](std::int64_t loaded, std::int64_t total) { promise.progress(loaded, total); })
        .onComplete([promise, id, cached](const core::media::AudioBufferPtr& buffer) {
            std::shared_ptr<media::Sound> sound = buffer ? media::Sound::fromAudioBuffer(buffer) : nullptr;
            if (sound && cached) cache.setSound(id, sound);
            promise.complete(sound);
        })
        .onError([promise, id](const core::Value& error) {
            core::utils::Log::warnOnStandardError(
                CLASS_NAME, "Sound " + core::quoted(id) + " gives no audio: " + core::toText(error));
            // Read or decode errors complete the future with null instead of failing it.
            promise.complete(nullptr);
        });
    return promise.future();
}

void Assets::requireListedSound(const std::string& id) {
    const core::utils::_Assets::LibrarySymbol symbol(id);
    if (!symbol.library) {
        core::utils::Log::error(core::utils::Assets::CLASS_NAME,
                                core::utils::Assets::_libraryNotFound(symbol.libraryName));
    }
    if (!symbol.exists("SOUND")) {
        core::utils::Log::error(core::utils::Assets::CLASS_NAME,
                                "There is no SOUND asset with an ID of " + core::quoted(id));
    }
}

core::OptionalString Assets::getText(const std::string& id) {
    return core::utils::Assets::getText(id);
}

void Assets::registerBinding(const std::string& className, const AssetLibraryPtr& library) {
    // Replaces any earlier binding for the name.
    bindings()[className] = library;
}

void Assets::unregisterBinding(const std::string& className, const AssetLibraryPtr& library) {
    auto found = bindings().find(className);
    // Matching the library keeps one library's removal from dropping a binding that a different
    // library later made for the same name.
    if (found != bindings().end() && sameLibrary(found->second, library)) bindings().erase(found);
}

AssetLibraryPtr Assets::getBinding(const std::string& className) {
    auto found = bindings().find(className);
    // An expired binding stays in the map but answers null.
    return found == bindings().end() ? nullptr : found->second.lock();
}

void Assets::_reset() {
    // A fresh AssetCache also sets enabled back to true.
    cache = AssetCache();
    bindings().clear();
}

}  // namespace view::utils
