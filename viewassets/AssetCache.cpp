/*
 * Keeps bitmap data and sounds in two maps keyed by identifier; lookups answer null on a miss, and
 * clear removes entries by prefix.
 */
#include "viewassets/AssetCache.h"

#include "kit/view/display/BitmapData.h"
#include "kit/view/media/Sound.h"

namespace view::utils {

namespace {

template <typename Map>
typename Map::mapped_type findOrNull(const Map& map, const std::string& id) {
    auto found = map.find(id);
    // mapped_type is a shared pointer, so nullptr converts to it.
    return found == map.end() ? nullptr : found->second;
}

template <typename Map>
void eraseWithPrefix(Map& map, const std::string& prefix) {
    // The prefix "ui:" removes "ui:a" and "ui:b" but not "x:ui:a"; an empty prefix matches every
    // key.
    std::erase_if(map, [&prefix](const auto& entry) { return entry.first.starts_with(prefix); });
}

}  // namespace

std::shared_ptr<display::BitmapData> AssetCache::getBitmapData(const std::string& id) const {
    return findOrNull(bitmapData, id);
}

std::shared_ptr<media::Sound> AssetCache::getSound(const std::string& id) const {
    return findOrNull(sound, id);
}

void AssetCache::setBitmapData(const std::string& id, std::shared_ptr<display::BitmapData> value) {
    bitmapData[id] = std::move(value);
}

void AssetCache::setSound(const std::string& id, std::shared_ptr<media::Sound> value) {
    sound[id] = std::move(value);
}

void AssetCache::clear(const core::OptionalString& prefix) {
    // An absent prefix and an empty one both leave both maps empty.
    if (!prefix) {
        bitmapData.clear();
        sound.clear();
        return;
    }
    eraseWithPrefix(bitmapData, *prefix);
    eraseWithPrefix(sound, *prefix);
}

}  // namespace view::utils
