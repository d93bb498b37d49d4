#pragma once

#include <map>
#include <memory>
#include <string>

#include "assetlib/AssetLibrary.h"
#include "kit/core/Conversions.h"
#include "kit/core/app/Future.h"
#include "viewassets/AssetCache.h"
#include "viewassets/AssetLibrary.h"

namespace view::display {
class BitmapData;
class MovieClip;
}  // namespace view::display
namespace view::media {
class Sound;
}

namespace view::utils {

// The display side's access to assets by identifier. An identifier is split at its first colon into
// library name and symbol name (without a colon the whole text is a symbol of the library "default");
// each request goes to the asset layer's registry (core::utils::Assets), and display-side requests to
// the library found there.
//
// Missing libraries and assets raise through the kit's log: "[view.utils.Assets] ERROR: " + message
// for movie clips, the asset layer's own errors for texts, images and sounds.
class Assets {
public:
    static constexpr const char* CLASS_NAME = "view.utils.Assets";

    // Bitmap data and sounds kept by identifier, for requests that ask for caching.
    static AssetCache cache;

    Assets() = delete;

    // The library registered and preloaded under the name (the asset layer's loadLibrary); its loaded
    // FONT assets are then registered with the kit's fonts.
    static core::app::Future<core::utils::AssetLibraryPtr> loadLibrary(const core::OptionalString& name);
    // A new movie clip of the identifier's symbol (an empty symbol name: the root timeline). Raises
    // when the library is not registered, has no such clip, or has it only asynchronously; null when
    // the library answers with none.
    static std::shared_ptr<display::MovieClip> getMovieClip(const std::string& id);
    // The image asset as bitmap data, taken from and kept in `cache` when caching is asked for; the
    // asset layer is asked without its own cache. Null when the image has no pixels.
    static std::shared_ptr<display::BitmapData> getBitmapData(const std::string& id, bool useCache = true);
    // The sound asset holding its decoded audio, taken from and kept in `cache` when caching is asked
    // for; the asset layer is asked without its own cache. Null when the asset gives no audio.
    static std::shared_ptr<media::Sound> getSound(const std::string& id, bool useCache = true);
    // The same through a future: the audio is read and decoded on the worker, so a long piece never
    // holds up the main loop. As getSound, it raises through the asset layer's log
    // ("[core.utils.Assets] ERROR: ...") when the identifier's library is not registered or does not
    // list it as a sound; a listed sound whose file cannot be read or decoded gives null, with a
    // warning on standard error only.
    static core::app::Future<std::shared_ptr<media::Sound>> loadSound(const std::string& id, bool useCache = true);
    // The whole text asset, or null; never cached.
    static core::OptionalString getText(const std::string& id);

    // Class bindings: which library answers for an exported class name. A binding does not keep its
    // library alive.
    static void registerBinding(const std::string& className, const AssetLibraryPtr& library);
    // Removes the binding only when it names this library.
    static void unregisterBinding(const std::string& className, const AssetLibraryPtr& library);
    // The library bound to the class name, or null.
    static AssetLibraryPtr getBinding(const std::string& className);

    // Empties the cache and the bindings (for tests).
    static void _reset();

private:
    static std::map<std::string, std::weak_ptr<AssetLibrary>, std::less<>>& bindings();
    // Raises as the asset layer's getAudioBuffer does before it reads anything.
    static void requireListedSound(const std::string& id);
};

}  // namespace view::utils
