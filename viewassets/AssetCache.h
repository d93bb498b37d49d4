#pragma once

#include <map>
#include <memory>
#include <string>

#include "kit/core/Conversions.h"

namespace view::display {
class BitmapData;
}
namespace view::media {
class Sound;
}

namespace view::utils {

// The display side's cache of bitmap data and sounds, keyed by the whole asset identifier as it was
// asked for. The asset access consults it when `enabled` is true and the caller asks for caching.
class AssetCache {
public:
    template <typename T>
    using Map = std::map<std::string, T, std::less<>>;

    bool enabled = true;
    Map<std::shared_ptr<display::BitmapData>> bitmapData;
    Map<std::shared_ptr<media::Sound>> sound;

    // The held value, or null.
    std::shared_ptr<display::BitmapData> getBitmapData(const std::string& id) const;
    std::shared_ptr<media::Sound> getSound(const std::string& id) const;
    bool hasBitmapData(const std::string& id) const { return bitmapData.contains(id); }
    bool hasSound(const std::string& id) const { return sound.contains(id); }
    void setBitmapData(const std::string& id, std::shared_ptr<display::BitmapData> value);
    void setSound(const std::string& id, std::shared_ptr<media::Sound> value);
    // Whether an entry was there to remove.
    bool removeBitmapData(const std::string& id) { return bitmapData.erase(id) > 0; }
    bool removeSound(const std::string& id) { return sound.erase(id) > 0; }

    // Removes every identifier that starts with the prefix; no prefix empties the cache.
    void clear(const core::OptionalString& prefix = std::nullopt);
};

}  // namespace view::utils
