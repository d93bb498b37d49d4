#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/core/Conversions.h"
#include "kit/core/utils/Bytes.h"

namespace core::graphics {
class Image;
}
namespace core::media {
class AudioBuffer;
}
namespace core::text {
class Font;
}

namespace core::utils {

class AssetBundle;
class AssetManifest;

// What a bundle's manifest (or, without one, its archive) asks of one entry: the asset id, the type
// as the manifest gives it and whether it gives one, and the entry's name. Plain data, so the worker
// may read it while the manifest's values stay on the main thread.
struct BundleAssetEntry {
    std::string id;
    bool typed = false;
    OptionalString type;
    OptionalString path;
};

// One entry read and decoded: the asset in the form its type asks for (text, font, image, sound or
// bytes), null where the archive has no such entry or the decoder yields nothing.
struct BundleAsset {
    enum class Kind { Bytes, Text, Font, Image, Sound };

    BundleAssetEntry entry;
    Kind kind = Kind::Bytes;
    BytesPtr bytes;
    OptionalString text;
    std::shared_ptr<text::Font> font;
    std::shared_ptr<graphics::Image> image;
    std::shared_ptr<media::AudioBuffer> sound;
};

// The entries a manifest lists, in its order (entries that are no record or have no id are left out).
std::vector<BundleAssetEntry> bundleAssetEntries(const AssetManifest& manifest);
// Every name of the archive as an untyped entry of that id, in archive order.
std::vector<BundleAssetEntry> bundleArchiveEntries(const AssetBundle& bundle);

// Inflates and decodes the entries, in order. A sound file is decoded once, however many ids name it,
// and shared among them; all of them together take their samples from the process's decoded-sound
// budget. Runs on any one thread at a time for a bundle (the worker, when a library is made in the
// background); raises the bundle's inflate errors.
std::vector<BundleAsset> readBundleAssets(AssetBundle& bundle, const std::vector<BundleAssetEntry>& entries);

}  // namespace core::utils
