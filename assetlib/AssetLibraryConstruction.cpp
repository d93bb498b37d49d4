#include <exception>
#include <utility>

#include "assetlib/AssetBundle.h"
#include "assetlib/AssetLibrary.h"
#include "assetlib/AssetManifest.h"
#include "assetlib/BundleAssets.h"
#include "kit/core/app/MainQueue.h"
#include "kit/core/app/Worker.h"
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

// A library made from a bundle, before its entries are read: the library (null when the manifest names
// no library class) and the entries it will take.
struct BundleLibraryPlan {
    AssetLibraryPtr library;
    std::vector<BundleAssetEntry> entries;
};

// Reads the bundle's manifest and makes the library it names, empty; raises the manifest's errors.
// Null library: the manifest is unreadable or names no library class.
BundleLibraryPlan planBundleLibrary(AssetBundle& bundle, AssetLibraryPtr (*createForManifest)(const AssetManifest&)) {
    if (!bundle.contains(BUNDLE_MANIFEST_ENTRY)) return {AssetLibrary::create(), bundleArchiveEntries(bundle)};
    const AssetManifestPtr manifest = AssetManifest::fromBytes(bundle.bytes(BUNDLE_MANIFEST_ENTRY), std::nullopt);
    if (!manifest) return {};
    AssetLibraryPtr library = createForManifest(*manifest);
    if (!library) return {};
    return {std::move(library), bundleAssetEntries(*manifest)};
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
    BundleLibraryPlan plan = planBundleLibrary(*bundle, &AssetLibrary::createForManifest);
    if (plan.library) plan.library->_storeBundleAssets(readBundleAssets(*bundle, plan.entries));
    return plan.library;
}

app::Future<AssetLibraryPtr> AssetLibrary::fromBundleInBackground(const AssetBundlePtr& bundle) {
    if (!bundle) return app::Future<AssetLibraryPtr>::withValue(nullptr);
    BundleLibraryPlan plan = planBundleLibrary(*bundle, &AssetLibrary::createForManifest);
    if (!plan.library) return app::Future<AssetLibraryPtr>::withValue(nullptr);
    app::Promise<AssetLibraryPtr> promise;
    // Only the worker touches the bundle until its assets arrive. The library and the promise (which
    // will hold it) travel on in the main queue's task, so the library is let go on the main thread.
    app::Worker::instance().run([promise, bundle, library = std::move(plan.library),
                                 entries = std::move(plan.entries)]() mutable {
        std::vector<BundleAsset> assets;
        std::exception_ptr failure;
        try {
            assets = readBundleAssets(*bundle, entries);
        } catch (...) {
            failure = std::current_exception();
        }
        app::MainQueue::instance().post([promise = std::move(promise), library = std::move(library),
                                         assets = std::move(assets), failure]() mutable {
            // Damaged data raises here, as it would while the library is made on the main thread: out
            // of the queue's drain, the future left pending.
            if (failure) std::rethrow_exception(failure);
            library->_storeBundleAssets(std::move(assets));
            promise.complete(library);
        });
    });
    return promise.future();
}

void AssetLibrary::_fromBundle(const AssetBundlePtr& bundle, const AssetManifestPtr& manifest) {
    if (!bundle) return;
    _storeBundleAssets(readBundleAssets(*bundle, manifest ? bundleAssetEntries(*manifest) : bundleArchiveEntries(*bundle)));
}

void AssetLibrary::_storeBundleAssets(std::vector<BundleAsset> assets) {
    for (BundleAsset& asset : assets) {
        const std::string& id = asset.entry.id;
        types[id] = asset.entry.typed ? asset.entry.type : OptionalString("BINARY");
        switch (asset.kind) {
            case BundleAsset::Kind::Text:
                cachedText[id] = std::move(asset.text);
                break;
            case BundleAsset::Kind::Font:
                cachedFonts[id] = std::move(asset.font);
                break;
            case BundleAsset::Kind::Image:
                cachedImages[id] = std::move(asset.image);
                break;
            case BundleAsset::Kind::Sound:
                cachedAudioBuffers[id] = std::move(asset.sound);
                break;
            case BundleAsset::Kind::Bytes:
                cachedBytes[id] = std::move(asset.bytes);
                break;
        }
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
