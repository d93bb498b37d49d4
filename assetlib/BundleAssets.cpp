/*
 * Turns a bundle's asset list into decoded assets in two steps. First, bundleAssetEntries or
 * bundleArchiveEntries builds plain entries, either from the manifest's asset records or from
 * every archive name. Then readBundleAssets walks those entries in order, picks each one's kind
 * from its type and reads that entry's bytes into text, a font, an image, a sound or raw bytes.
 * The sound cache lives for one readBundleAssets call, so sounds are shared within a call, not
 * across calls.
 */
#include "assetlib/BundleAssets.h"

#include <map>

#include "assetlib/AssetBundle.h"
#include "assetlib/AssetManifest.h"
#include "kit/core/graphics/Image.h"
#include "kit/core/media/AudioBuffer.h"
#include "kit/core/text/Font.h"
#include "kit/core/utils/AssetCache.h"

namespace core::utils {

namespace {

// Type names match exactly. An entry with no type field, a null type or any other name falls back
// to raw bytes.
BundleAsset::Kind kindOf(const BundleAssetEntry& entry) {
    if (!entry.typed || !entry.type) return BundleAsset::Kind::Bytes;
    const std::string& type = *entry.type;
    if (type == "TEXT") return BundleAsset::Kind::Text;
    if (type == "FONT") return BundleAsset::Kind::Font;
    if (type == "IMAGE") return BundleAsset::Kind::Image;
    if (isAudioType(type)) return BundleAsset::Kind::Sound;
    return BundleAsset::Kind::Bytes;
}

// The entry's bytes, inflated now; null for a null name or a name without an entry.
BytesPtr entryBytes(AssetBundle& bundle, const OptionalString& name) {
    return name ? bundle.bytes(*name) : nullptr;
}

// The sounds decoded so far, by entry name, so that every id naming a file shares one decoding.
class SoundsByEntry {
public:
    std::shared_ptr<media::AudioBuffer> decode(AssetBundle& bundle, const BundleAssetEntry& entry) {
        if (!entry.path) return nullptr;
        if (const auto found = decoded_.find(*entry.path); found != decoded_.end()) return found->second;
        const BytesPtr bytes = bundle.bytes(*entry.path);
        auto sound = bytes ? media::AudioBuffer::fromBytes(bytes, *entry.path) : nullptr;
        // Null results are stored too, so a path that is missing or fails to decode is read only
        // once per call. Later ids naming it get null straight from the map.
        decoded_.emplace(*entry.path, sound);
        return sound;
    }

private:
    std::map<std::string, std::shared_ptr<media::AudioBuffer>, std::less<>> decoded_;
};

}  // namespace

std::vector<BundleAssetEntry> bundleAssetEntries(const AssetManifest& manifest) {
    std::vector<BundleAssetEntry> entries;
    // A manifest without an asset list yields no entries.
    if (!manifest.assets) return entries;
    for (const Value& element : *manifest.assets) {
        if (!element.isRecord()) continue;
        const Record& record = *element.asRecord();
        // The id falls back to the path only when the record has no id field at all. A record
        // whose id field converts to null is left out even if it has a path.
        const OptionalString id =
            record.has("id") ? toStringOrNull(record.get("id")) : toStringOrNull(record.get("path"));
        if (!id) continue;
        // typed records whether the field exists, apart from its value, so a record with a null
        // type stays typed but kindOf still gives it Bytes.
        BundleAssetEntry entry{*id, record.has("type"), std::nullopt, toStringOrNull(record.get("path"))};
        if (entry.typed) entry.type = toStringOrNull(record.get("type"));
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<BundleAssetEntry> bundleArchiveEntries(const AssetBundle& bundle) {
    std::vector<BundleAssetEntry> entries;
    entries.reserve(bundle.paths.size());
    // Each archive name serves as both id and path, untyped, so every archive entry is read as raw
    // bytes.
    for (const std::string& name : bundle.paths) entries.push_back({name, false, std::nullopt, name});
    return entries;
}

std::vector<BundleAsset> readBundleAssets(AssetBundle& bundle, const std::vector<BundleAssetEntry>& entries) {
    std::vector<BundleAsset> assets;
    assets.reserve(entries.size());
    SoundsByEntry sounds;
    for (const BundleAssetEntry& entry : entries) {
        BundleAsset asset{entry, kindOf(entry), nullptr, std::nullopt, nullptr, nullptr, nullptr};
        // The image decoder gets the path as its name, or the id for an entry without a path.
        const std::string name = entry.path.value_or(entry.id);
        switch (asset.kind) {
            case BundleAsset::Kind::Text:
                // Texts are inflated straight into their strings.
                asset.text = entry.path ? bundle.text(*entry.path) : std::nullopt;
                break;
            case BundleAsset::Kind::Font:
                if (const BytesPtr bytes = entryBytes(bundle, entry.path)) asset.font = text::Font::fromBytes(bytes);
                break;
            case BundleAsset::Kind::Image:
                if (const BytesPtr bytes = entryBytes(bundle, entry.path)) {
                    asset.image = graphics::Image::fromBytes(bytes, name);
                }
                break;
            case BundleAsset::Kind::Sound:
                asset.sound = sounds.decode(bundle, entry);
                break;
            case BundleAsset::Kind::Bytes:
                asset.bytes = entryBytes(bundle, entry.path);
                break;
        }
        assets.push_back(std::move(asset));
    }
    return assets;
}

}  // namespace core::utils
