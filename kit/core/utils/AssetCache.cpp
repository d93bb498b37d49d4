/*
 * Keeps decoded assets in three ordered maps keyed by identifier and picks the map from the asset
 * type string. Storing checks the value's class through objectAs and replaces any earlier entry.
 * Lookups return null when an identifier is absent, and clearing by prefix relies on the maps'
 * sort order.
 */
#include "kit/core/utils/AssetCache.h"

#include "kit/core/Error.h"

namespace core::utils {

namespace {

template <typename T>
void store(AssetCache::Map<std::shared_ptr<T>>& map, const std::string& id, const Value& value,
           const std::string& className) {
    auto object = value.objectAs<T>();
    // A null or differently typed value leaves the map unchanged before the throw.
    if (!object) throw Error("Cannot cache non-" + className + " asset: " + toText(value) + " as " + className);
    map.insert_or_assign(id, std::move(object));
}

template <typename T>
void removePrefixed(AssetCache::Map<T>& map, const std::string& prefix) {
    // In the sorted map, every key starting with the prefix follows lower_bound(prefix) in one
    // run, so erasing stops at the first key without it. For example, prefix "ui/" removes "ui/a"
    // and "ui/b" and stops at "uj".
    auto entry = map.lower_bound(prefix);
    while (entry != map.end() && entry->first.starts_with(prefix)) entry = map.erase(entry);
}

template <typename T>
T find(const AssetCache::Map<T>& map, const std::string& id) {
    const auto entry = map.find(id);
    return entry == map.end() ? nullptr : entry->second;
}

}  // namespace

void AssetCache::set(const std::string& id, const OptionalString& type, const Value& value) {
    if (type == "FONT") {
        store(font, id, value, "Font");
    } else if (type == "IMAGE") {
        store(image, id, value, "Image");
    } else if (isAudioType(type)) {
        store(audio, id, value, "AudioBuffer");
    } else {
        throw Error(toText(type) + " assets cannot be cached");
    }
}

bool AssetCache::exists(const std::string& id, const OptionalString& type) const {
    // With no type, all three maps are asked, so an id held only as audio still answers true.
    if (!type) return image.contains(id) || font.contains(id) || audio.contains(id);
    if (*type == "IMAGE") return image.contains(id);
    if (*type == "FONT") return font.contains(id);
    if (isAudioType(*type)) return audio.contains(id);
    return false;
}

void AssetCache::clear(const OptionalString& prefix) {
    if (!prefix) {
        audio.clear();
        font.clear();
        image.clear();
        return;
    }
    removePrefixed(audio, *prefix);
    removePrefixed(font, *prefix);
    removePrefixed(image, *prefix);
}

media::AudioBufferPtr AssetCache::getAudioBuffer(const std::string& id) const {
    return find(audio, id);
}

text::FontPtr AssetCache::getFont(const std::string& id) const {
    return find(font, id);
}

graphics::ImagePtr AssetCache::getImage(const std::string& id) const {
    return find(image, id);
}

}  // namespace core::utils
