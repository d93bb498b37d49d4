#include "animation/AnimLibrary.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

#include "animation/AnimBitmapSymbol.h"
#include "animation/AnimFontSymbol.h"
#include "animation/AnimSpriteSymbol.h"
#include "animation/AnimStaticTextSymbol.h"
#include "animation/LibraryData.h"
#include "animation/ShowingFolderPath.h"
#include "animation/TransformRecords.h"
#include "animation/Twips.h"
#include "animation/records/FilterRecords.h"
#include "animation/records/LibraryDataReader.h"
#include "animation/records/RecordReaders.h"
#include "assetlib/AssetBundle.h"
#include "assetlib/AssetManifest.h"
#include "kit/core/ClassRegistry.h"
#include "kit/core/app/MainQueue.h"
#include "kit/core/app/Worker.h"
#include "kit/core/Error.h"
#include "kit/core/Json.h"
#include "kit/core/JsonDocument.h"
#include "kit/core/net/HTTPRequest.h"
#include "kit/view/display/MovieClip.h"
#include "viewassets/Assets.h"

namespace anim {

namespace {

using LibraryFuture = core::app::Future<core::utils::AssetLibraryPtr>;
std::int32_t clampToInt32(double value) {
    return core::truncateToInt(std::clamp(value, double(std::numeric_limits<std::int32_t>::min()),
                                          double(std::numeric_limits<std::int32_t>::max())));
}

std::shared_ptr<view::display::MovieClip> asMovieClip(const std::shared_ptr<view::display::DisplayObject>& object) {
    return std::dynamic_pointer_cast<view::display::MovieClip>(object);
}

}  // namespace

// --- construction and the registry of instances ---

AnimLibrary::AnimLibrary(core::OptionalString dataId, core::OptionalString libraryUuid)
    : id(std::move(dataId)), instanceID(libraryUuid ? libraryUuid : id), uuid(std::move(libraryUuid)) {}

AnimLibraryPtr AnimLibrary::create(core::OptionalString dataId, core::OptionalString libraryUuid) {
    auto library = std::make_shared<AnimLibrary>(std::move(dataId), std::move(libraryUuid));
    // A library without a uuid has no key to be found under, so it is not entered.
    if (library->uuid) instances()[*library->uuid] = library;
    return library;
}

std::map<std::string, std::weak_ptr<AnimLibrary>, std::less<>>& AnimLibrary::instances() {
    // Weak references: an entry finds a library while something else keeps it, and keeps none alive.
    static std::map<std::string, std::weak_ptr<AnimLibrary>, std::less<>> libraries;
    return libraries;
}

AnimLibraryPtr AnimLibrary::get(const std::string& libraryUuid) {
    auto found = instances().find(libraryUuid);
    if (found == instances().end()) return nullptr;
    AnimLibraryPtr library = found->second.lock();
    if (!library) instances().erase(found);
    return library;
}

void AnimLibrary::_fromManifest(const core::utils::AssetManifestPtr& manifest) {
    if (!manifest) return;
    rootPath = manifest->rootPath;
    core::utils::AssetLibrary::_fromManifest(manifest);
    // Every asset with a path counts, preloaded or not.
    bytesTotal = 0;
    for (const auto& entry : paths) {
        auto size = sizes.find(entry.first);
        const double added = size == sizes.end() ? 0 : double(size->second);
        bytesTotal = clampToInt32(double(bytesTotal) + added);
    }
}

// --- loading ---

core::app::Future<core::utils::AssetLibraryPtr> AnimLibrary::load() {
    if (!id) return LibraryFuture::withError(core::Value("AnimLibrary has no library data id to load"));
    const auto library = std::static_pointer_cast<AnimLibrary>(self());
    if (parsing_) {
        // The data text must stay as it is while the worker reads it: this load starts afterwards.
        LibraryPromise waiting;
        afterParse_.emplace_back([library, waiting] { waiting.completeWith(library->load()); });
        return waiting.future();
    }
    preload[*id] = true;
    LibraryPromise promise;
    preloading = true;

    if (exists(*id, "TEXT") || exists(*id, "BINARY")) {
        // A text in the cache is parsed where it stands; the others are cached first.
        if (const core::OptionalString* cached = core::utils::findValue(cachedText, *id); cached && *cached) {
            parseLibraryData(**cached, promise);
            return promise.future();
        }
        const auto text = loadText(*id);
        text.onError([promise](const core::Value& error) { promise.error(error); });
        text.onComplete([library, promise](const core::OptionalString& data) {
            if (!data) {
                promise.error(core::Value("Library data " + core::quoted(*library->id) + " is missing"));
                return;
            }
            library->parseArrivedText(core::json::paddedText(*data), promise);
        });
        return promise.future();
    }

    // The data is not an asset of the library: it is read from its file.
    for (const auto& entry : paths) preload[entry.first] = true;
    std::string path;
    if (auto found = paths.find(*id); found != paths.end()) {
        path = found->second;
    } else if (!rootPath || rootPath->empty()) {
        path = *id;
    } else {
        path = *rootPath + "/" + *id;
    }
    // Data the bundle does not hold is read only from inside the showing's folder.
    const std::optional<std::string> inside = pathInsideShowingFolder(path);
    if (!inside) {
        promise.error(
            core::Value("Library data path " + core::quoted(path) + " leaves the showing's folder; it is not read"));
        return promise.future();
    }
    const auto text = core::net::HTTPRequest(*inside).load();
    text.onError([promise](const core::Value& error) { promise.error(error); });
    text.onComplete([library, promise](const std::string& data) {
        library->parseArrivedText(core::json::paddedText(data), promise);
    });
    return promise.future();
}

struct AnimLibrary::ParsedData {
    LibraryContents contents;
    // The reader's refusal of the data, which fails the load.
    std::optional<core::Value> error;
    // Anything else raised (text that is not JSON, memory), raised again on the main thread.
    std::exception_ptr failure;
};

namespace {

// Runs on the worker: the document is parsed and the records read, and the document goes as soon
// as they stand. Touches nothing but the text and what it makes.
void readData(const std::string& text, const std::string& dataId, LibraryContents& contents,
              std::optional<core::Value>& error, std::exception_ptr& failure) {
    try {
        const core::json::Document document(text, text.capacity() - text.size());
        try {
            contents = readLibraryData(DataNode(document.root()), dataId);
        } catch (const core::Error& refusal) {
            error = refusal.value();
        }
    } catch (...) {
        failure = std::current_exception();
    }
}

}  // namespace

void AnimLibrary::parseLibraryData(const std::string& text, const LibraryPromise& promise) {
    parsing_ = true;
    // The library and the promise (which will hold it) travel to the worker and on in the main queue's
    // task, so the library is always let go on the main thread; the text stays in the cache, which
    // nothing writes while `parsing_` holds.
    auto library = std::static_pointer_cast<AnimLibrary>(self());
    core::app::Worker::instance().run(
        [library = std::move(library), data = &text, dataId = *id, promise]() mutable {
            ParsedData parsed;
            readData(*data, dataId, parsed.contents, parsed.error, parsed.failure);
            core::app::MainQueue::instance().post(
                [library = std::move(library), parsed = std::move(parsed), promise = std::move(promise)]() mutable {
                    library->takeParsedData(std::move(parsed), promise);
                });
        });
}

void AnimLibrary::parseArrivedText(std::string text, const LibraryPromise& promise) {
    if (parsing_) {
        // Another load's parse reads the cached text: this one is stored once that has landed.
        auto library = std::static_pointer_cast<AnimLibrary>(self());
        afterParse_.emplace_back([library, arrived = std::make_shared<std::string>(std::move(text)), promise] {
            library->parseArrivedText(std::move(*arrived), promise);
        });
        return;
    }
    parseLibraryData(*(cachedText[*id] = std::move(text)), promise);
}

void AnimLibrary::takeParsedData(ParsedData parsed, const LibraryPromise& promise) {
    resumeWaitingLoads();
    parsing_ = false;
    // Text that is not JSON: the error leaves the drain, and the future stays pending.
    if (parsed.failure) std::rethrow_exception(parsed.failure);
    if (parsed.error) {
        // Data the reader cannot read fails the load and leaves the symbols as they were.
        promise.error(*parsed.error);
        return;
    }
    LibraryContents& contents = parsed.contents;
    frameRate = contents.frameRate;
    symbols = std::move(contents.symbols);
    symbolsByClassName = std::move(contents.symbolsByClassName);
    bitmapSymbols = std::move(contents.bitmapSymbols);
    for (auto& [className, path] : contents.bitmapClassNames) bitmapClassNames[className] = std::move(path);
    if (contents.root) root = std::move(contents.root);
    const auto library = std::static_pointer_cast<AnimLibrary>(self());
    for (const auto& entry : *symbolsByClassName) view::utils::Assets::registerBinding(entry.first, library);

    const LibraryFuture base = core::utils::AssetLibrary::load();
    base.onProgress([promise](std::int64_t loaded, std::int64_t total) { promise.progress(loaded, total); });
    base.onError([promise](const core::Value& error) { promise.error(error); });
    base.onComplete([library, promise](const core::utils::AssetLibraryPtr&) {
        library->preloading = false;
        promise.complete(library);
    });
}

void AnimLibrary::resumeWaitingLoads() {
    for (std::function<void()>& resume : std::exchange(afterParse_, {})) {
        core::app::MainQueue::instance().post(std::move(resume));
    }
}

// --- access ---

std::shared_ptr<view::display::MovieClip> AnimLibrary::getMovieClip(const std::string& symbolId) {
    if (!symbols) return nullptr;
    const auto library = std::static_pointer_cast<AnimLibrary>(self());
    if (symbolId.empty()) return root ? asMovieClip(root->_createObject(library)) : nullptr;
    auto found = symbolsByClassName->find(symbolId);
    if (found == symbolsByClassName->end()) return nullptr;
    auto sprite = std::dynamic_pointer_cast<AnimSpriteSymbol>(found->second);
    return sprite ? asMovieClip(sprite->_createObject(library)) : nullptr;
}

bool AnimLibrary::exists(const std::string& symbolId, const core::OptionalString& type) {
    if (!symbols) return core::utils::AssetLibrary::exists(symbolId, type);
    if (symbolId.empty()) {
        if (!type) return symbolsByClassName->contains(symbolId);
        if (*type == "MOVIE_CLIP") return true;
    }
    if (!type || *type == "IMAGE" || *type == "MOVIE_CLIP") return symbolsByClassName->contains(symbolId);
    return core::utils::AssetLibrary::exists(symbolId, type);
}

std::vector<std::string> AnimLibrary::list(const core::OptionalString& /*type*/) {
    if (!symbolsByClassName) return {};
    std::vector<std::string> names{std::string()};
    for (const auto& entry : *symbolsByClassName) names.push_back(entry.first);
    return names;
}

bool AnimLibrary::bind(const std::string& name, const std::shared_ptr<view::display::DisplayObject>& instance) {
    if (!symbolsByClassName) return false;
    auto found = symbolsByClassName->find(name);
    if (found == symbolsByClassName->end()) return false;
    const auto library = std::static_pointer_cast<AnimLibrary>(self());
    if (instance) {
        found->second->_initObject(library, instance);
    } else {
        found->second->_init(library);
    }
    return true;
}

void AnimLibrary::unload() {
    // The entry under the uuid goes, whichever library it names by now.
    if (uuid) instances().erase(*uuid);
    if (!symbols) return;
    const auto library = std::static_pointer_cast<AnimLibrary>(self());
    for (const auto& entry : *symbolsByClassName) view::utils::Assets::unregisterBinding(entry.first, library);
    for (const auto& bitmap : bitmapSymbols) {
        if (bitmap->path) view::utils::Assets::cache.removeBitmapData(*bitmap->path);
    }
}

double AnimLibrary::_pixel(const core::Value& value) {
    return wholeTwipsToPixels(value);
}

// --- the record readers, which live in records/ ---

std::shared_ptr<AnimBitmapSymbol> AnimLibrary::_parseBitmap(const core::Value& record) {
    return readBitmapRecord(record);
}

AnimSymbolPtr AnimLibrary::_parseButton(const core::Value& record) {
    return readButtonRecord(record);
}

AnimSymbolPtr AnimLibrary::_parseDynamicText(const core::Value& record) {
    return readDynamicTextRecord(record);
}

AnimSymbolPtr AnimLibrary::_parseFont(const core::Value& record) {
    return readFontRecord(record);
}

AnimSymbolPtr AnimLibrary::_parseShape(const core::Value& record) {
    return readShapeRecord(record);
}

std::shared_ptr<AnimSpriteSymbol> AnimLibrary::_parseSprite(const core::Value& record) {
    return readSpriteRecord(record);
}

std::optional<view::geom::Matrix> AnimLibrary::_parseMatrix(const std::optional<std::vector<double>>& values) {
    return parseMatrix(values);
}

AnimSymbolPtr AnimLibrary::_parseStaticText(const core::Value& record) {
    return readStaticTextRecord(record);
}

std::optional<std::vector<FilterType>> AnimLibrary::_parseFilters(const core::Value& filters) {
    return readFilterList(filters);
}

// --- loading whole bundles ---

core::app::Future<core::utils::AssetLibraryPtr> AnimLibrary::loadFromBundle(const core::utils::AssetBundlePtr& bundle) {
    auto library = std::dynamic_pointer_cast<AnimLibrary>(view::utils::AssetLibrary::fromBundle(bundle));
    if (!library) return LibraryFuture::withError(core::Value("Bundle is not an AnimLibrary"));
    return library->load();
}

core::app::Future<core::utils::AssetLibraryPtr> AnimLibrary::loadFromBytes(const core::utils::BytesPtr& bytes) {
    return core::utils::AssetBundle::loadFromBytes(bytes).then(&AnimLibrary::loadFromBundle);
}

core::app::Future<core::utils::AssetLibraryPtr> AnimLibrary::loadFromFile(const std::string& path) {
    return core::utils::AssetBundle::loadFromFile(path).then(&AnimLibrary::loadFromBundle);
}

void registerAnimLibraryClasses() {
    core::ClassRegistry& registry = core::ClassRegistry::instance();
    if (registry.findClass(AnimLibrary::CLASS_NAME) != nullptr) return;
    auto fromArguments = [](const core::Array& arguments) -> core::ObjectPtr {
        auto argument = [&arguments](std::size_t index) {
            return index < arguments.size() ? core::toStringOrNull(arguments[index]) : std::nullopt;
        };
        return AnimLibrary::create(argument(0), argument(1));
    };
    registry.registerClass(core::ClassInfo{
        AnimLibrary::CLASS_NAME,
        fromArguments,
        []() -> core::ObjectPtr { return AnimLibrary::create(std::nullopt, std::nullopt); },
    });
}

}  // namespace anim
