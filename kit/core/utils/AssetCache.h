#pragma once

#include <functional>
#include <map>
#include <string>

#include "kit/core/Conversions.h"
#include "kit/core/Value.h"
#include "kit/core/graphics/Image.h"
#include "kit/core/media/AudioBuffer.h"
#include "kit/core/text/Font.h"

namespace core::utils {

// Whether the asset type is one of the two audio types, "MUSIC" and "SOUND".
inline bool isAudioType(const std::string& type) {
    return type == "MUSIC" || type == "SOUND";
}
inline bool isAudioType(const OptionalString& type) {
    return type && isAudioType(*type);
}

// Decoded fonts, images and audio buffers, each keyed by the whole asset identifier as it was asked
// for. The asset layer consults it when `enabled` is true.
class AssetCache {
public:
    template <typename T>
    using Map = std::map<std::string, T, std::less<>>;

    bool enabled = true;
    Map<media::AudioBufferPtr> audio;
    Map<text::FontPtr> font;
    Map<graphics::ImagePtr> image;

    // Stores a value under the identifier in the map of the type: "FONT" into `font`, "IMAGE" into
    // `image`, "MUSIC" and "SOUND" into `audio`. Raises "Cannot cache non-Image asset: " + value +
    // " as Image" (likewise Font and AudioBuffer) for a value of another class, null included, and
    // type + " assets cannot be cached" for any other type.
    void set(const std::string& id, const OptionalString& type, const Value& value);

    // Whether the identifier is held in the map of the type: `image` for "IMAGE", `font` for
    // "FONT", `audio` for "MUSIC" and "SOUND", any of the three for no type; false for other types.
    bool exists(const std::string& id, const OptionalString& type = std::nullopt) const;

    // Removes every identifier that starts with the prefix from all three maps; no prefix empties them.
    void clear(const OptionalString& prefix = std::nullopt);

    // The held value, or null.
    media::AudioBufferPtr getAudioBuffer(const std::string& id) const;
    text::FontPtr getFont(const std::string& id) const;
    graphics::ImagePtr getImage(const std::string& id) const;
};

}  // namespace core::utils
