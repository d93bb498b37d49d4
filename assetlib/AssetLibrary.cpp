/*
 * Keeps, per asset id, what a manifest declares (type, path or path group, size, preload flag,
 * class) and answers synchronous requests from it. Each getter looks in its cache of decoded
 * assets first, then constructs the id's registered class, then reads the resolved path. Only
 * getBytes writes back, when it converts cached text. _fromManifest fills the maps and resolves
 * every path through _resolvePath, which the helpers in the anonymous namespace implement.
 * registerAssetLibraryClasses makes the plain library constructible by name.
 */
#include "assetlib/AssetLibrary.h"

#include <algorithm>
#include <limits>

#include "assetlib/AssetManifest.h"
#include "kit/core/Error.h"
#include "kit/core/graphics/Image.h"
#include "kit/core/media/AudioBuffer.h"
#include "kit/core/text/Font.h"
#include "kit/core/utils/AssetCache.h"

namespace core::utils {

namespace {

// Size of an entry that declares none, and of every entry in a manifest older than
// FIRST_VERSION_WITH_SIZES, whose "size" is ignored.
constexpr std::int32_t DEFAULT_ASSET_SIZE = 100;
constexpr int FIRST_VERSION_WITH_SIZES = 2;

// Every non-overlapping "//", taken from left to right, becomes "/".
std::string foldDoubleSlashes(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        result += text[index];
        // Skipping the partner slash is what keeps pairs from overlapping: "///" becomes "//".
        if (text[index] == '/' && index + 1 < text.size() && text[index + 1] == '/') ++index;
    }
    return result;
}

// Empty components are kept, so "/a//b/" gives "", "a", "", "b", "" and a text without slashes
// gives one component.
std::vector<std::string> splitAtSlashes(const std::string& text) {
    std::vector<std::string> components;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = text.find('/', start);
        components.push_back(text.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) return components;
        start = slash + 1;
    }
}

// Removes "." and ".." components; a ".." that cannot go up is kept at the front, dropped elsewhere.
std::string foldDotComponents(const std::string& path) {
    const std::vector<std::string> components = splitAtSlashes(path);
    std::vector<std::string> kept;
    for (std::size_t index = 0; index < components.size(); ++index) {
        const std::string& component = components[index];
        if (component == "..") {
            // So "../../a" stays as it is, while an ordinary predecessor is removed: "a/b/../c"
            // gives "a/c".
            if (index == 0 || (!kept.empty() && kept.back() == "..")) {
                kept.push_back(component);
            } else if (!kept.empty()) {
                kept.pop_back();
            }
        } else if (component == ".") {
            if (index == 0) kept.push_back(component);
        } else {
            kept.push_back(component);
        }
    }
    std::string joined;
    for (std::size_t index = 0; index < kept.size(); ++index) {
        if (index > 0) joined += '/';
        joined += kept[index];
    }
    return joined;
}

// The declared size of an entry: a number truncated toward zero, true as 1, anything else 0.
std::int32_t entrySize(const Value& value) {
    if (value.isNumber()) return toInt(value);
    if (value.isBool()) return value.asBool() ? 1 : 0;
    return 0;
}

// The id of a manifest entry: the text of "id", else of "path"; null when it has neither.
OptionalString entryId(const Record& entry) {
    return entry.has("id") ? toStringOrNull(entry.get("id")) : toStringOrNull(entry.get("path"));
}

// The class step's value seen as T: null stays null, a value of another kind is a failed cast.
template <typename T>
std::shared_ptr<T> castClassValue(const ObjectPtr& value) {
    if (!value) return nullptr;
    auto cast = std::dynamic_pointer_cast<T>(value);
    if (!cast) throw Error(INVALID_CAST);
    return cast;
}

}  // namespace

bool AssetLibrary::exists(const std::string& id, const OptionalString& type) {
    const OptionalString* stored = findValue(types, id);
    // An id whose stored type is null exists for no request, not even a null one.
    if (stored == nullptr || !stored->has_value()) return false;
    const std::string& storedType = **stored;
    if (type && *type == storedType) return true;
    if (isAudioType(type) && isAudioType(storedType)) return true;
    // Once the types differ, a null or "BINARY" request accepts anything, and otherwise only
    // "TEXT" asked of a "BINARY" entry passes; "IMAGE" asked of a "FONT" entry is false.
    if (!type || *type == "BINARY") return true;
    return storedType == "BINARY" && *type == "TEXT";
}

Value AssetLibrary::getAsset(const std::string& id, const OptionalString& type) {
    const std::string typeName = core::toText(type);
    if (type) {
        if (typeName == "BINARY") return Value(getBytes(id));
        if (typeName == "FONT") return Value(getFont(id));
        if (typeName == "IMAGE") return Value(getImage(id));
        if (isAudioType(typeName)) return Value(getAudioBuffer(id));
        if (typeName == "TEXT") {
            OptionalString text = getText(id);
            return text ? Value(std::move(*text)) : Value();
        }
        if (typeName == "TEMPLATE") throw Error("Not sure how to get template: " + id);
    }
    throw Error("Unknown asset type: " + typeName);
}

AssetLibrary::AudioBufferPtr AssetLibrary::getAudioBuffer(const std::string& id) {
    // Looks in the cache, then takes the class step (whose object must be Bytes and is decoded
    // under the id), then reads the path. An id with only a path group gives null, and nothing is
    // cached.
    if (const AudioBufferPtr* cached = findValue(cachedAudioBuffers, id)) return *cached;
    if (classTypes.contains(id)) {
        BytesPtr bytes = castClassValue<Bytes>(constructClassType(id));
        return bytes ? media::AudioBuffer::fromBytes(bytes, id) : nullptr;
    }
    const std::string* path = findValue(paths, id);
    return path ? media::AudioBuffer::fromFile(*path) : nullptr;
}

BytesPtr AssetLibrary::getBytes(const std::string& id) {
    if (const BytesPtr* cached = findValue(cachedBytes, id)) return *cached;
    // Cached text is converted once and kept in cachedBytes. A null text entry returns null
    // without trying the class or the path.
    if (const OptionalString* text = findValue(cachedText, id)) {
        if (!text->has_value()) return nullptr;
        BytesPtr bytes = Bytes::ofString(**text);
        cachedBytes[id] = bytes;
        return bytes;
    }
    if (classTypes.contains(id)) return castClassValue<Bytes>(constructClassType(id));
    const std::string* path = findValue(paths, id);
    return path ? Bytes::fromFile(*path) : nullptr;
}

AssetLibrary::FontPtr AssetLibrary::getFont(const std::string& id) {
    if (const FontPtr* cached = findValue(cachedFonts, id)) return *cached;
    if (classTypes.contains(id)) return castClassValue<text::Font>(constructClassType(id));
    const std::string* path = findValue(paths, id);
    return path ? text::Font::fromFile(*path) : nullptr;
}

AssetLibrary::ImagePtr AssetLibrary::getImage(const std::string& id) {
    if (const ImagePtr* cached = findValue(cachedImages, id)) return *cached;
    if (classTypes.contains(id)) return castClassValue<graphics::Image>(constructClassType(id));
    const std::string* path = findValue(paths, id);
    return path ? graphics::Image::fromFile(*path) : nullptr;
}

OptionalString AssetLibrary::getPath(const std::string& id) {
    // A single path wins over a group; a group yields its first path, and an empty group gives
    // null.
    if (const std::string* path = findValue(paths, id)) return *path;
    if (const std::vector<std::string>* group = findValue(pathGroups, id)) {
        if (group->empty()) return std::nullopt;
        return group->front();
    }
    return std::nullopt;
}

OptionalString AssetLibrary::getText(const std::string& id) {
    // Bytes are converted whole on every call; this result is not cached.
    if (const OptionalString* cached = findValue(cachedText, id)) return *cached;
    BytesPtr bytes = getBytes(id);
    if (!bytes) return std::nullopt;
    return bytes->getString(0, bytes->length());
}

bool AssetLibrary::isLocal(const std::string& /*id*/, const OptionalString& /*type*/) {
    return true;
}

std::vector<std::string> AssetLibrary::list(const OptionalString& type) {
    std::vector<std::string> ids;
    // Walks in id order; a null type lists every id, even those whose null stored type exists
    // would reject.
    for (const auto& entry : types) {
        if (!type || exists(entry.first, type)) ids.push_back(entry.first);
    }
    return ids;
}

void AssetLibrary::unload() {}

void AssetLibrary::_fromManifest(const AssetManifestPtr& manifest) {
    if (!manifest) return;
    std::string base = manifest->rootPath.value_or("");
    // A root that already ends in a slash thus gives a doubled slash, which _resolvePath folds.
    if (!base.empty()) base += "/";
    const ArrayPtr& assets = manifest->assets;
    if (!assets) return;

    for (const Value& element : *assets) {
        if (!element.isRecord()) continue;
        const Record& entry = *element.asRecord();
        const OptionalString id = entryId(entry);
        if (!id) continue;
        std::int32_t size = DEFAULT_ASSET_SIZE;
        if (manifest->version >= FIRST_VERSION_WITH_SIZES && entry.has("size")) size = entrySize(entry.get("size"));
        // A later entry with the same id overwrites what it sets; keys it does not set keep their
        // earlier values, including values from earlier manifests.
        if (entry.has("path")) paths[*id] = _resolvePath(base + core::toText(entry.get("path")));
        if (entry.has("pathGroup")) {
            const Value group = entry.get("pathGroup");
            std::vector<std::string> resolved;
            // A "pathGroup" that is not an array still replaces any earlier group with an empty
            // one.
            if (group.isArray()) {
                // The manifest's array is resolved in place as well, so both hold the same paths.
                for (Value& path : *group.asArray()) {
                    path = Value(_resolvePath(base + core::toText(path)));
                    resolved.push_back(path.asString());
                }
            }
            pathGroups[*id] = std::move(resolved);
        }
        sizes[*id] = size;
        types[*id] = toStringOrNull(entry.get("type"));
        if (entry.has("preload")) preload[*id] = toInt(entry.get("preload")) != 0;
        if (entry.has("className")) {
            const OptionalString name = toStringOrNull(entry.get("className"));
            // An unregistered class name, or one that converts to null, still records the id with
            // null. The getters then take the class step and return null instead of reading the
            // path.
            classTypes[*id] = name ? ClassRegistry::instance().findClass(*name) : nullptr;
        }
    }

    // Summed in a second pass from each listed id's final flag and size: preloaded entries of 250
    // and of undeclared size give 350. Ids flagged only by earlier manifests are not counted.
    bytesTotal = 0;
    for (const Value& element : *assets) {
        if (!element.isRecord()) continue;
        const OptionalString id = entryId(*element.asRecord());
        if (!id) continue;
        const bool* flagged = findValue(preload, *id);
        const std::int32_t* size = findValue(sizes, *id);
        if (flagged && *flagged && size) bytesTotal = clampToInt(std::int64_t{bytesTotal} + *size);
    }
}

std::string AssetLibrary::_resolvePath(const std::string& path) {
    std::string result = path;
    std::replace(result.begin(), result.end(), '\\', '/');
    const std::size_t colon = result.find(':');
    if (result.starts_with("http") && colon != std::string::npos && colon > 0) {
        const std::size_t keep = std::min(colon + 3, result.size());
        result = result.substr(0, keep) + foldDoubleSlashes(result.substr(keep));
    } else {
        result = foldDoubleSlashes(result);
    }
    // Dot folding runs only when "./" occurs: "a/./b" gives "a/b".
    if (result.find("./") == std::string::npos) return result;
    return foldDotComponents(result);
}

ObjectPtr AssetLibrary::constructClassType(const std::string& id) const {
    const ClassInfo* const* info = findValue(classTypes, id);
    // A missing entry, a null class, or a class without a create function gives null, which the
    // getters pass on as no asset.
    if (info == nullptr || *info == nullptr || !(*info)->create) return nullptr;
    return (*info)->create(Array{});
}

void registerAssetLibraryClasses() {
    ClassRegistry& registry = ClassRegistry::instance();
    // Repeated calls keep the first registration.
    if (registry.findClass(AssetLibrary::CLASS_NAME) != nullptr) return;
    auto makeEmpty = []() -> ObjectPtr { return AssetLibrary::create(); };
    registry.registerClass(ClassInfo{
        AssetLibrary::CLASS_NAME,
        [](const Array& /*arguments*/) -> ObjectPtr { return AssetLibrary::create(); },
        makeEmpty,
    });
}

}  // namespace core::utils
