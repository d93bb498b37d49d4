/*
 * Loads assets through futures and tracks the count and byte progress of a whole preload. load
 * walks the ids flagged in preload, and startPreload starts the loader for each one's type. It
 * wires that loader's progress, error and completion to the handlers; the completion handlers fill
 * the caches and call _assetLoaded. assetsTotal is one more than the loads started, and load makes
 * that extra count itself after starting them all, so the promise cannot complete mid-walk. Bytes
 * are recorded per id in bytesLoadedCache, so each report replaces what the id had contributed
 * instead of adding to it.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "assetlib/AssetLibrary.h"
#include "kit/core/Error.h"
#include "kit/core/graphics/Image.h"
#include "kit/core/media/AudioBuffer.h"
#include "kit/core/net/HTTPRequest.h"
#include "kit/core/text/Font.h"
#include "kit/core/utils/AssetCache.h"
#include "kit/core/utils/Log.h"

namespace core::utils {

namespace {

// The failure of a loader asked for an id that has no file to read.
template <typename T>
app::Future<T> noPathFuture(const std::string& id) {
    // During a preload this failure reaches load_onError and fails the whole load.
    return app::Future<T>::withError(Value("No path for asset " + quoted(id)));
}

template <typename T>
Value objectValue(const std::shared_ptr<T>& object) {
    return Value(object);
}

Value textValue(const OptionalString& text) {
    return text ? Value(*text) : Value();
}

}  // namespace

// --- load ---

app::Future<AssetLibraryPtr> AssetLibrary::load() {
    // Once a load has completed, every call gets an already completed future.
    if (loaded) return app::Future<AssetLibraryPtr>::withValue(self());
    if (!promise) {
        promise.emplace();
        // Taken now: a load that completes inside this call releases the promise.
        const app::Future<AssetLibraryPtr> future = promise->future();
        bytesLoadedCache.emplace();
        assetsLoaded = 0;
        // The one is for the closing count below: with two preloaded ids the total is 3, so
        // completion waits for both loads and that count.
        assetsTotal = 1;
        // A loader may complete at once and its handlers write the caches; the walk goes over a copy
        // of the ids so that a subclass's loader that touches `preload` cannot disturb it.
        std::vector<std::string> flagged;
        for (const auto& [id, flag] : preload) {
            if (flag) flagged.push_back(id);
        }
        for (const std::string& id : flagged) {
            const OptionalString* type = findValue(types, id);
            Log::verbose(CLASS_NAME,
                         "Preloading asset: " + id + " [" + core::toText(type ? *type : std::nullopt) + "]");
            // Its false result, for a null or unrecognised type, is ignored; such an id neither
            // counts nor delays completion.
            startPreload(id);
        }
        // If every loader has already completed, or none started, this completes the promise
        // before the future is returned.
        _assetLoaded(std::nullopt);
        return future;
    }
    // A pending or failed load returns the same promise's future; load never restarts a failed
    // one.
    return promise->future();
}

namespace {

// Wires the three callbacks of one started preload to the library's handlers.
template <typename T>
void wirePreload(const AssetLibraryPtr& library, const std::string& id, const app::Future<T>& future,
                 void (AssetLibrary::*onError)(const std::string&, const Value&),
                 void (AssetLibrary::*onComplete)(const std::string&, const T&)) {
    // A null error makes the message carry no reason text.
    if (!future.valid()) {
        ((*library).*onError)(id, Value());
        return;
    }
    future.onProgress([library, id](std::int64_t loadedBytes, std::int64_t totalBytes) {
        library->load_onProgress(id, clampToInt(loadedBytes), clampToInt(totalBytes));
    });
    future.onError([library, id, onError](const Value& error) { ((*library).*onError)(id, error); });
    future.onComplete([library, id, onComplete](const T& value) { ((*library).*onComplete)(id, value); });
}

}  // namespace

bool AssetLibrary::startPreload(const std::string& id) {
    const OptionalString* stored = findValue(types, id);
    if (stored == nullptr || !stored->has_value()) return false;
    const std::string& type = **stored;
    const bool known = type == "BINARY" || type == "FONT" || type == "IMAGE" || isAudioType(type) || type == "TEXT";
    if (!known) return false;
    // Counted before the loader runs, so a loader that completes inside the call is already in the
    // total.
    assetsTotal += 1;
    const AssetLibraryPtr library = self();
    // Of these loaders, only loadAudioBuffer raises for a class object of the wrong kind; the
    // others give null.
    try {
        if (type == "BINARY") {
            wirePreload(library, id, loadBytes(id), &AssetLibrary::load_onError, &AssetLibrary::loadBytes_onComplete);
        } else if (type == "FONT") {
            wirePreload(library, id, loadFont(id), &AssetLibrary::load_onError, &AssetLibrary::loadFont_onComplete);
        } else if (type == "IMAGE") {
            wirePreload(library, id, loadImage(id), &AssetLibrary::load_onError, &AssetLibrary::loadImage_onComplete);
        } else if (type == "TEXT") {
            wirePreload(library, id, loadText(id), &AssetLibrary::load_onError, &AssetLibrary::loadText_onComplete);
        } else {
            wirePreload(library, id, loadAudioBuffer(id), &AssetLibrary::loadAudioBuffer_onError,
                        &AssetLibrary::loadAudioBuffer_onComplete);
        }
    } catch (const Error& error) {
        // A loader that raises (a failed cast of its class step) fails this load through its future,
        // as a loader's reported error would, instead of leaving the load pending for ever.
        load_onError(id, error.value());
    }
    return true;
}

void AssetLibrary::_assetLoaded(const OptionalString& id) {
    assetsLoaded += 1;
    if (!bytesLoadedCache) bytesLoadedCache.emplace();
    if (id) {
        const OptionalString* type = findValue(types, *id);
        Log::verbose(CLASS_NAME, "Loaded asset: " + *id + " [" + core::toText(type ? *type : std::nullopt) + "] (" +
                                     std::to_string(assetsLoaded - 1) + "/" + std::to_string(assetsTotal - 1) + ")");
        const std::int32_t* declared = findValue(sizes, *id);
        // Completion tops the id up to its declared size: declared 400 after progress counted 150
        // adds 250. If progress already counted that much or more, nothing is added, and an
        // undeclared size counts 0.
        const std::int32_t size = declared ? *declared : 0;
        const std::int32_t* counted = findValue(*bytesLoadedCache, *id);
        if (counted == nullptr) {
            bytesLoaded = clampToInt(std::int64_t{bytesLoaded} + size);
        } else if (*counted < size) {
            bytesLoaded = clampToInt(std::int64_t{bytesLoaded} + size - *counted);
        }
        (*bytesLoadedCache)[*id] = size;
    }
    if (!promise) return;
    // Reaching the total completes the load; later counts then find no promise and only move the
    // counters.
    if (assetsLoaded < assetsTotal) {
        promise->progress(bytesLoaded, bytesTotal);
    } else {
        loaded = true;
        // The completed promise would hold this library, a cycle that nothing breaks; from here on
        // `loaded` answers every `load`, and the callers keep the future they were given.
        const app::Promise<AssetLibraryPtr> finished = *promise;
        promise.reset();
        // The copy keeps the promise usable after the reset; the last report is bytesTotal of
        // bytesTotal, whatever bytesLoaded reached.
        finished.progress(bytesTotal, bytesTotal);
        finished.complete(self());
    }
}

void AssetLibrary::load_onProgress(const std::string& id, std::int32_t loadedBytes, std::int32_t totalBytes) {
    // Reports of zero bytes or fewer change nothing.
    if (loadedBytes <= 0) return;
    const std::int32_t* declared = findValue(sizes, id);
    std::int32_t counted = loadedBytes;
    // A known total scales the report to the declared size: 50 of 200 bytes for a declared 400
    // counts floor(400 × 0.25) = 100. Without a declared size it counts 0.
    if (totalBytes > 0) {
        const double size = declared ? *declared : 0;
        const double fraction = std::min(1.0, static_cast<double>(loadedBytes) / static_cast<double>(totalBytes));
        counted = truncateToInt(std::floor(size * fraction));
    } else if (declared && loadedBytes > *declared) {
        counted = *declared;
    }
    if (!bytesLoadedCache) bytesLoadedCache.emplace();
    const std::int32_t* previous = findValue(*bytesLoadedCache, id);
    // Only the change is added: a next report of 150 of 200 counts 300 and adds 200.
    if (previous == nullptr) {
        bytesLoaded = clampToInt(std::int64_t{bytesLoaded} + counted);
    } else if (*previous != counted) {
        bytesLoaded = clampToInt(std::int64_t{bytesLoaded} + counted - *previous);
    }
    (*bytesLoadedCache)[id] = counted;
    if (promise) promise->progress(bytesLoaded, bytesTotal);
}

// The error's text is appended after ": " only when it is non-empty. The promise is failed but
// kept, and with no promise the error is dropped.
void AssetLibrary::load_onError(const std::string& id, const Value& error) {
    std::string message = "Error loading asset " + quoted(id);
    if (!error.isNull()) {
        const std::string text = core::toText(error);
        if (!text.empty()) message += ": " + text;
    }
    if (promise) promise->error(Value(std::move(message)));
}

void AssetLibrary::loadAudioBuffer_onError(const std::string& id, const Value& error) {
    load_onError(id, error);
}

void AssetLibrary::loadAudioBuffer_onComplete(const std::string& id, const AudioBufferPtr& buffer) {
    cachedAudioBuffers[id] = buffer;
    // Every other id whose path group shares a path with this one gets the same buffer, as with
    // groups [a.ogg, a.mp3] and [a.mp3]. Ids with a single path are not checked.
    if (const std::vector<std::string>* group = findValue(pathGroups, id)) {
        for (const auto& entry : pathGroups) {
            const std::string& otherId = entry.first;
            const std::vector<std::string>& otherGroup = entry.second;
            if (otherId == id) continue;
            const bool shares = std::any_of(group->begin(), group->end(), [&](const std::string& path) {
                return std::find(otherGroup.begin(), otherGroup.end(), path) != otherGroup.end();
            });
            if (shares) cachedAudioBuffers[otherId] = buffer;
        }
    }
    // Only this id is counted, even when the buffer was shared.
    _assetLoaded(id);
}

void AssetLibrary::loadBytes_onComplete(const std::string& id, const BytesPtr& bytes) {
    cachedBytes[id] = bytes;
    _assetLoaded(id);
}

void AssetLibrary::loadFont_onComplete(const std::string& id, const FontPtr& font) {
    cachedFonts[id] = font;
    _assetLoaded(id);
}

void AssetLibrary::loadImage_onComplete(const std::string& id, const ImagePtr& image) {
    cachedImages[id] = image;
    _assetLoaded(id);
}

void AssetLibrary::loadText_onComplete(const std::string& id, const OptionalString& text) {
    cachedText[id] = text;
    _assetLoaded(id);
}

// --- one asset ---

app::Future<Value> AssetLibrary::loadAsset(const std::string& id, const OptionalString& type) {
    const std::string typeName = core::toText(type);
    // A null or unknown type and "TEMPLATE" raise in the call itself rather than give a failed
    // future.
    if (type) {
        if (typeName == "BINARY") return loadBytes(id).map(objectValue<Bytes>);
        if (typeName == "FONT") return loadFont(id).map(objectValue<text::Font>);
        if (typeName == "IMAGE") return loadImage(id).map(objectValue<graphics::Image>);
        if (isAudioType(typeName)) {
            return loadAudioBuffer(id).map(objectValue<media::AudioBuffer>);
        }
        if (typeName == "TEXT") return loadText(id).map(textValue);
        if (typeName == "TEMPLATE") throw Error("Not sure how to load template: " + id);
    }
    throw Error("Unknown asset type: " + typeName);
}

app::Future<AssetLibrary::AudioBufferPtr> AssetLibrary::loadAudioBuffer(const std::string& id) {
    using Result = app::Future<AudioBufferPtr>;
    // This loader never writes cachedAudioBuffers; during a preload its completion handler does.
    if (const AudioBufferPtr* cached = findValue(cachedAudioBuffers, id)) return Result::withValue(*cached);
    if (classTypes.contains(id)) {
        ObjectPtr value = constructClassType(id);
        if (!value) return Result::withValue(nullptr);
        auto bytes = std::dynamic_pointer_cast<Bytes>(value);
        if (!bytes) throw Error(INVALID_CAST);
        return Result::withValue(media::AudioBuffer::fromBytes(bytes, id));
    }
    if (const std::vector<std::string>* group = findValue(pathGroups, id)) {
        return media::AudioBuffer::loadFromFiles(*group);
    }
    const std::string* path = findValue(paths, id);
    return path ? media::AudioBuffer::loadFromFile(*path) : noPathFuture<AudioBufferPtr>(id);
}

app::Future<BytesPtr> AssetLibrary::loadBytes(const std::string& id) {
    using Result = app::Future<BytesPtr>;
    if (const BytesPtr* cached = findValue(cachedBytes, id)) return Result::withValue(*cached);
    // A class object that is not Bytes gives null here, where getBytes raises.
    if (classTypes.contains(id)) return Result::withValue(std::dynamic_pointer_cast<Bytes>(constructClassType(id)));
    const std::string* path = findValue(paths, id);
    return path ? Bytes::loadFromFile(*path) : noPathFuture<BytesPtr>(id);
}

app::Future<AssetLibrary::FontPtr> AssetLibrary::loadFont(const std::string& id) {
    using Result = app::Future<FontPtr>;
    if (const FontPtr* cached = findValue(cachedFonts, id)) return Result::withValue(*cached);
    if (classTypes.contains(id)) {
        return Result::withValue(std::dynamic_pointer_cast<text::Font>(constructClassType(id)));
    }
    const std::string* path = findValue(paths, id);
    return path ? text::Font::loadFromFile(*path) : noPathFuture<FontPtr>(id);
}

app::Future<AssetLibrary::ImagePtr> AssetLibrary::loadImage(const std::string& id) {
    using Result = app::Future<ImagePtr>;
    if (const ImagePtr* cached = findValue(cachedImages, id)) return Result::withValue(*cached);
    if (classTypes.contains(id)) {
        return Result::withValue(std::dynamic_pointer_cast<graphics::Image>(constructClassType(id)));
    }
    // The class step comes first, so it wins over bytes cached from a bundle.
    if (const BytesPtr* bytes = findValue(cachedBytes, id)) {
        const AssetLibraryPtr library = self();
        return graphics::Image::loadFromBytes(*bytes, id).then([library, id](const ImagePtr& image) {
            // The raw bytes are dropped once decoded, so later calls use the image cache and
            // getBytes no longer finds them.
            library->cachedBytes.erase(id);
            library->cachedImages[id] = image;
            return Result::withValue(image);
        });
    }
    const std::string* path = findValue(paths, id);
    return path ? graphics::Image::loadFromFile(*path) : noPathFuture<ImagePtr>(id);
}

app::Future<OptionalString> AssetLibrary::loadText(const std::string& id) {
    using Result = app::Future<OptionalString>;
    if (const OptionalString* cached = findValue(cachedText, id)) return Result::withValue(*cached);
    // Cached bytes or a class step are converted synchronously and the text is cached; a null
    // Bytes gives null text, which is not cached.
    if (cachedBytes.contains(id) || classTypes.contains(id)) {
        BytesPtr bytes = getBytes(id);
        if (!bytes) return Result::withValue(std::nullopt);
        std::string text = bytes->getString(0, bytes->length());
        cachedText[id] = text;
        return Result::withValue(std::move(text));
    }
    const std::string* path = findValue(paths, id);
    if (!path) return noPathFuture<OptionalString>(id);
    // A path is fetched as text through an HTTP request; this result is not cached here.
    net::HTTPRequest request(*path);
    return request.load().map([](const std::string& text) { return OptionalString(text); });
}

}  // namespace core::utils
