/*
 * Answers requests for single assets by identifier, first through the cache and then through the
 * identifier's library. runCacheStep decides for a type whether the cache answers, misses and
 * should store the library's answer, or cannot answer at all. getAsset and loadAsset both use it
 * and then check the library and the symbol. The synchronous getter reports missing libraries and
 * symbols through Log::error, while loadAsset fails its future. The typed getters and loaders
 * convert the value to the wanted class, which gives null for a value of another class.
 */
#include <utility>

#include "assetlib/Assets.h"
#include "assetlib/LibrarySymbol.h"
#include "kit/core/Error.h"
#include "kit/core/utils/Log.h"

// Access to single assets by identifier: the cache step, then the identifier's library.

namespace core::utils {

namespace {

using _Assets::LibrarySymbol;

// What the cache makes of a request before its library is asked.
struct CacheStep {
    // Hit returns the cached value, Miss asks the library, and Unanswerable returns before any
    // library is asked.
    enum class Outcome { Hit, Miss, Unanswerable };
    Outcome outcome = Outcome::Miss;
    Value value;
    // Whether the library's answer goes into the cache.
    bool store = false;
};

CacheStep runCacheStep(const std::string& id, const OptionalString& type, bool useCache) {
    using Outcome = CacheStep::Outcome;
    // With caching off, every type is a plain Miss that stores nothing.
    if (!useCache || !Assets::cache.enabled) return {};
    // Binary and text assets are never cached.
    if (type == "BINARY" || type == "TEXT") return {};
    if (type == "FONT") {
        if (auto font = Assets::cache.getFont(id)) return {Outcome::Hit, Value(font), false};
        return {Outcome::Miss, Value(), true};
    }
    if (type == "IMAGE") {
        // A cached image without pixels counts as a miss and is fetched again.
        if (auto image = Assets::cache.getImage(id); Assets::isValidImage(image)) {
            return {Outcome::Hit, Value(image), false};
        }
        return {Outcome::Miss, Value(), true};
    }
    if (isAudioType(type)) {
        if (auto buffer = Assets::cache.getAudioBuffer(id); Assets::isValidAudio(buffer)) {
            return {Outcome::Hit, Value(buffer), false};
        }
        return {Outcome::Miss, Value(), true};
    }
    // This is reached only with caching on, so a TEMPLATE request raises, and any other unlisted
    // type is Unanswerable; with caching off the same type goes on to the library.
    if (type == "TEMPLATE") throw Error("Not sure how to get template: " + id);
    return {Outcome::Unanswerable, Value(), false};
}

// Whether the cache takes the value for the type (it refuses a value of another class, null included).
bool cacheAccepts(const OptionalString& type, const Value& value) {
    if (type == "FONT") return value.objectAs<text::Font>() != nullptr;
    if (type == "IMAGE") return value.objectAs<graphics::Image>() != nullptr;
    if (isAudioType(type)) return value.objectAs<media::AudioBuffer>() != nullptr;
    return false;
}

std::string absentMessage(const std::string& id, const OptionalString& type) {
    return "There is no " + toText(type) + " asset with an ID of " + quoted(id);
}

// The value's object as T; a value of another class arrives as null.
template <typename T>
std::shared_ptr<T> objectOf(const Value& value) {
    return value.objectAs<T>();
}

}  // namespace

bool Assets::exists(const std::string& id, const OptionalString& type) {
    const LibrarySymbol symbol(id);
    // Unlike getAsset, a missing library here is a plain false, not a log error.
    if (!symbol.library) return false;
    return symbol.exists(type ? type : OptionalString("BINARY"));
}

Value Assets::getAsset(const std::string& id, const OptionalString& type, bool useCache) {
    const CacheStep step = runCacheStep(id, type, useCache);
    if (step.outcome == CacheStep::Outcome::Hit) return step.value;
    if (step.outcome == CacheStep::Outcome::Unanswerable) return Value();

    const LibrarySymbol symbol(id);
    // Log::error raises, as the header describes, so each failed check ends the call before the
    // library is used.
    if (!symbol.library) Log::error(CLASS_NAME, _libraryNotFound(symbol.libraryName));
    if (!symbol.exists(type)) Log::error(CLASS_NAME, absentMessage(id, type));
    if (!symbol.isLocal(type)) {
        Log::error(CLASS_NAME, toText(type) + " asset " + quoted(id) + " exists, but only asynchronously");
    }
    Value value = symbol.library->getAsset(symbol.symbolName, type);
    // The library's value is stored as it is, without the cacheAccepts check that loadAsset
    // applies.
    if (step.store) cache.set(id, type, value);
    return value;
}

media::AudioBufferPtr Assets::getAudioBuffer(const std::string& id, bool useCache) {
    return objectOf<media::AudioBuffer>(getAsset(id, "SOUND", useCache));
}

BytesPtr Assets::getBytes(const std::string& id) {
    // Binary and text requests pass useCache false; their types are never cached in any case.
    return objectOf<Bytes>(getAsset(id, "BINARY", false));
}

text::FontPtr Assets::getFont(const std::string& id, bool useCache) {
    return objectOf<text::Font>(getAsset(id, "FONT", useCache));
}

graphics::ImagePtr Assets::getImage(const std::string& id, bool useCache) {
    return objectOf<graphics::Image>(getAsset(id, "IMAGE", useCache));
}

OptionalString Assets::getText(const std::string& id) {
    return toStringOrNull(getAsset(id, "TEXT", false));
}

OptionalString Assets::getPath(const std::string& id) {
    const LibrarySymbol symbol(id);
    if (!symbol.library) Log::error(CLASS_NAME, _libraryNotFound(symbol.libraryName));
    if (!symbol.exists(std::nullopt)) Log::error(CLASS_NAME, "There is no asset with an ID of " + quoted(id));
    return symbol.library->getPath(symbol.symbolName);
}

bool Assets::isLocal(const std::string& id, const OptionalString& type, bool useCache) {
    // A cached entry counts as local even when its library is no longer registered.
    if (useCache && cache.enabled && cache.exists(id, type)) return true;
    const LibrarySymbol symbol(id);
    if (!symbol.library) return false;
    return symbol.isLocal(type);
}

std::vector<std::string> Assets::list(const OptionalString& type) {
    std::vector<std::string> items;
    // libraries is a std::map, so symbols come out in library-name order, and duplicates across
    // libraries are kept.
    for (const auto& [name, library] : libraries) {
        // A name registered with a null library has nothing to list.
        if (!library) continue;
        const std::vector<std::string> symbols = library->list(type);
        items.insert(items.end(), symbols.begin(), symbols.end());
    }
    return items;
}

app::Future<Value> Assets::loadAsset(const std::string& id, const OptionalString& type, bool useCache) {
    const CacheStep step = runCacheStep(id, type, useCache);
    // A hit gives a future that is already complete.
    if (step.outcome == CacheStep::Outcome::Hit) return app::Future<Value>::withValue(step.value);
    // A type the cache cannot answer for fails like an unknown type, where a future is expected.
    if (step.outcome == CacheStep::Outcome::Unanswerable) {
        return app::Future<Value>::withError(Value("Unknown asset type: " + toText(type)));
    }

    const LibrarySymbol symbol(id);
    // These failures become failed futures, not log errors.
    if (!symbol.library) return app::Future<Value>::withError(Value(_libraryNotFound(symbol.libraryName)));
    if (!symbol.exists(type)) return app::Future<Value>::withError(Value(absentMessage(id, type)));
    app::Future<Value> future = symbol.library->loadAsset(symbol.symbolName, type);
    if (step.store) {
        // A value the cache would refuse is not offered to it: raising inside this listener would
        // keep the caller's own listeners from hearing of the completion.
        future.onComplete([id, type](const Value& value) {
            if (cacheAccepts(type, value)) cache.set(id, type, value);
        });
    }
    return future;
}

app::Future<media::AudioBufferPtr> Assets::loadAudioBuffer(const std::string& id, bool useCache) {
    return loadAsset(id, "SOUND", useCache).map(objectOf<media::AudioBuffer>);
}

app::Future<BytesPtr> Assets::loadBytes(const std::string& id) {
    return loadAsset(id, "BINARY", false).map(objectOf<Bytes>);
}

app::Future<text::FontPtr> Assets::loadFont(const std::string& id, bool useCache) {
    return loadAsset(id, "FONT", useCache).map(objectOf<text::Font>);
}

app::Future<graphics::ImagePtr> Assets::loadImage(const std::string& id, bool useCache) {
    return loadAsset(id, "IMAGE", useCache).map(objectOf<graphics::Image>);
}

app::Future<OptionalString> Assets::loadText(const std::string& id) {
    return loadAsset(id, "TEXT", false).map([](const Value& value) { return toStringOrNull(value); });
}

}  // namespace core::utils
