/*
 * Keeps the process-wide registry of libraries and loads libraries that are not yet registered.
 * loadLibrary answers a registered library with its own load(); otherwise it reads a bundle
 * archive when bundlePaths names one, or a manifest, and stores the new library in libraries
 * before its preload finishes. Libraries added through registerLibrary get the shared listener
 * that clears the whole cache and fires onChange; libraries loaded from files get a forwarder that
 * only fires onChange. The preloader's library loader is installed during static initialization
 * and again by _reset.
 */
#include "assetlib/Assets.h"

#include <utility>

#include "assetlib/AssetBundle.h"
#include "assetlib/AssetManifest.h"
#include "kit/core/app/Application.h"
#include "kit/core/utils/Preloader.h"

namespace core::utils {

AssetCache Assets::cache;
app::Event<void()> Assets::onChange;
Assets::NameMap<std::string> Assets::bundlePaths;
Assets::NameMap<AssetLibraryPtr> Assets::libraries;
Assets::NameMap<std::string> Assets::libraryPaths;

namespace {

using LibraryPromise = app::Promise<AssetLibraryPtr>;

std::string orDefault(const OptionalString& name) {
    return name && !name->empty() ? *name : "default";
}

// Each listener is made once, so that adding it again or removing it finds the same listener.
const app::Event<void()>::Listener& libraryChangeListener() {
    static const app::Event<void()>::Listener listener(&Assets::library_onChange);
    return listener;
}

const app::Event<void()>::Listener& changeForwarder() {
    // Unlike library_onChange, this leaves the cache untouched.
    static const app::Event<void()>::Listener listener([] { Assets::onChange.dispatch(); });
    return listener;
}

// The directory part of a path: "." and ".." are their own; otherwise the text before the last slash
// or backslash, empty when there is none.
std::string directoryOf(const std::string& path) {
    // For example, "assets/ui/library.json" gives "assets/ui", and "font.json" gives "".
    if (path == "." || path == "..") return path;
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

std::string readFailure(const std::string& name) {
    return "There is no asset library with an ID of " + quoted(name);
}

// A library made from a file: registered at once (a plain store), its changes forwarded to the
// registry's onChange, and the caller's future following its preload.
void registerOnLoad(const std::string& name, const AssetLibraryPtr& library, const LibraryPromise& promise) {
    // An earlier library under the same name is overwritten here without its unload().
    Assets::libraries.insert_or_assign(name, library);
    library->onChange.add(changeForwarder());
    // The library is visible to getLibrary while still preloading; the caller's future completes
    // only when that preload does.
    promise.completeWith(library->load());
}

void loadFromBundle(const std::string& name, const std::string& path, const LibraryPromise& promise) {
    AssetBundle::loadFromFile(path)
        .onComplete([name, promise](const AssetBundlePtr& bundle) {
            // A bundle that arrives as null without an error fails with its own message; a read
            // error reaches onError instead.
            if (!bundle) {
                promise.error(Value("Cannot load bundle for library " + quoted(name)));
                return;
            }
            // The entries are inflated and decoded on the worker, so the window keeps answering.
            AssetLibrary::fromBundleInBackground(bundle).onComplete([name, promise](const AssetLibraryPtr& library) {
                if (!library) {
                    promise.error(Value("Cannot open library " + quoted(name)));
                    return;
                }
                registerOnLoad(name, library, promise);
            });
        })
        .onError([name, promise](const Value&) { promise.error(Value(readFailure(name))); });
}

void loadFromManifest(const std::string& name, const LibraryPromise& promise) {
    std::string path;
    std::string root;
    // A registered manifest path is used as given, without _cacheBreak, and its directory is the
    // root.
    if (const auto registered = Assets::libraryPaths.find(name); registered != Assets::libraryPaths.end()) {
        path = registered->second;
        root = directoryOf(path);
    } else {
        // For example, "ui.bundle" reads "ui.bundle/library.json" with root "ui.bundle", and
        // "data/ui.json" reads itself with root "data".
        if (name.ends_with(".bundle")) {
            root = name;
            path = name + "/library.json";
        } else {
            root = directoryOf(name);
            path = name;
        }
        path = Assets::_cacheBreak(path);
    }
    // Giving a root keeps AssetManifest from deriving one; a non-empty root is still joined in
    // front of the manifest's own rootPath.
    AssetManifest::loadFromFile(path, root)
        .onComplete([name, promise](const AssetManifestPtr& manifest) {
            // A null manifest, as from an empty file, fails with the parse message rather than the
            // read message.
            if (!manifest) {
                promise.error(Value("Cannot parse asset manifest for library " + quoted(name)));
                return;
            }
            AssetLibraryPtr library = AssetLibrary::fromManifest(manifest);
            if (!library) {
                promise.error(Value("Cannot open library " + quoted(name)));
                return;
            }
            registerOnLoad(name, library, promise);
        })
        .onError([name, promise](const Value&) { promise.error(Value(readFailure(name))); });
}

void installPreloaderLoader() {
    // Called during this file's static initialization and again by _reset.
    Preloader::setLibraryLoader(
        [](const std::string& name) { return toPreloadFuture(Assets::loadLibrary(OptionalString(name))); });
}

// The kit's preloader loads libraries named to it through this registry.
[[maybe_unused]] const bool preloaderLoaderInstalled = (installPreloaderLoader(), true);

}  // namespace

AssetLibraryPtr Assets::getLibrary(const OptionalString& name) {
    // A name registered with a null library gives null, just as an unregistered name does.
    const auto entry = libraries.find(orDefault(name));
    return entry == libraries.end() ? nullptr : entry->second;
}

bool Assets::hasLibrary(const OptionalString& name) {
    return libraries.contains(orDefault(name));
}

void Assets::registerLibrary(const std::string& name, const AssetLibraryPtr& library) {
    if (const auto entry = libraries.find(name); entry != libraries.end()) {
        // Registering the same library again does nothing, so its listener is not added twice.
        if (entry->second == library) return;
        // The old library is unloaded first, which clears its cached identifiers and removes the
        // listener, before the new one is stored.
        unloadLibrary(name);
    }
    // A null library is stored as well, and hasLibrary then reports the name as present.
    if (library) library->onChange.add(libraryChangeListener());
    libraries.insert_or_assign(name, library);
}

void Assets::unloadLibrary(const OptionalString& requested) {
    const std::string name = orDefault(requested);
    const auto entry = libraries.find(name);
    if (entry == libraries.end()) return;
    if (const AssetLibraryPtr library = entry->second) {
        // Identifiers of this library start with its name and a colon, so the colon keeps "ui"
        // from clearing the entries of "ui2".
        cache.clear(name + ":");
        library->onChange.remove(libraryChangeListener());
        library->unload();
    }
    // A name registered with null is only erased; there is nothing to unload.
    libraries.erase(name);
}

void Assets::library_onChange() {
    // The whole cache is cleared, since this shared listener cannot tell which library fired.
    cache.clear();
    onChange.dispatch();
}

app::Future<AssetLibraryPtr> Assets::loadLibrary(const OptionalString& name) {
    // A null name finds a registered "default"; an empty name also looks up "default", but if that
    // is missing it goes on to load a file with the empty text as its name.
    if (AssetLibraryPtr library = getLibrary(name)) return library->load();
    // A null name that no registered "default" answers has no file to read.
    if (!name) return app::Future<AssetLibraryPtr>::withError(Value(readFailure("null")));
    // The promise's future is returned at once; the loaders complete or fail it later.
    LibraryPromise promise;
    if (const auto bundle = bundlePaths.find(*name); bundle != bundlePaths.end()) {
        loadFromBundle(*name, bundle->second, promise);
    } else {
        loadFromManifest(*name, promise);
    }
    return promise.future();
}

std::string Assets::_libraryNotFound(const OptionalString& requested) {
    const std::string text = "There is no asset library named " + quoted(orDefault(requested));
    const app::Application* application = app::Application::current();
    // The extra hint appears only while an application's preloader is still running.
    if (application && application->preloader && !application->preloader->complete()) {
        return text + ", or it is not yet preloaded";
    }
    return text;
}

void Assets::_reset() {
    libraries.clear();
    bundlePaths.clear();
    libraryPaths.clear();
    cache = AssetCache();
    onChange.removeAll();
    installPreloaderLoader();
}

}  // namespace core::utils
