/*
 * Gives lazy, cached access to the entries of an in-memory ZIP archive. _extractBundle reads every
 * entry header through readZipEntries into entries_ and paths; bytes inflates an entry on first
 * request through the shared budget and caches the buffer in inflated_. text inflates straight
 * into a padded string without caching, so asking twice for the text of a compressed entry that
 * bytes never read inflates and charges the budget twice.
 */
#include "assetlib/AssetBundle.h"

#include <cstdint>

#include "kit/core/Json.h"

namespace core::utils {

namespace {

BytesPtr entryBytes(ZipEntry& entry, InflateBudget& budget) {
    // Moves the pre-inflated bytes out of the entry; bytes caches the result, so this branch runs
    // at most once per name.
    if (entry.inflated) return Bytes::create(std::move(*entry.inflated));
    if (entry.compressed) {
        auto bytes = Bytes::create();
        budget.inflate(entry.fileName, entry.data, bytes->data(), entry.fileSize);
        return bytes;
    }
    // A stored entry is copied, and the copy is charged to the same budget as inflation.
    budget.chargeStored(entry.fileName, entry.data.size());
    return Bytes::create(std::vector<std::uint8_t>(entry.data.begin(), entry.data.end()));
}

std::string entryText(const ZipEntry& entry, InflateBudget& budget) {
    std::string text;
    if (entry.compressed) {
        // Room for the padding is reserved with the size the header gives, so a true header never
        // moves the text.
        text.reserve(std::size_t{entry.fileSize} + json::TEXT_PADDING);
        budget.inflate(entry.fileName, entry.data, text, entry.fileSize);
    } else {
        budget.chargeStored(entry.fileName, entry.data.size());
        text.reserve(entry.data.size() + json::TEXT_PADDING);
        text.assign(reinterpret_cast<const char*>(entry.data.data()), entry.data.size());
    }
    // When inflation yields more than the header said, the reserved room can fall short of the
    // padding; this restores it.
    if (text.capacity() - text.size() < json::TEXT_PADDING) text.reserve(text.size() + json::TEXT_PADDING);
    return text;
}

}  // namespace

BytesPtr AssetBundle::bytes(const std::string& name) {
    // The cache is checked first, so every later call shares one buffer.
    if (const auto found = inflated_.find(name); found != inflated_.end()) return found->second;
    const auto entry = entries_.find(name);
    if (entry == entries_.end()) return nullptr;
    BytesPtr bytes = entryBytes(entry->second, budget_);
    inflated_[name] = bytes;
    return bytes;
}

OptionalString AssetBundle::text(const std::string& name) {
    const auto entry = entries_.find(name);
    if (entry == entries_.end()) return std::nullopt;
    // Bytes already at hand (inflated before, or by the archive reader) are copied into the text.
    if (inflated_.contains(name) || entry->second.inflated) {
        const BytesPtr data = bytes(name);
        return json::paddedText(std::string_view(reinterpret_cast<const char*>(data->data().data()), data->length()));
    }
    return entryText(entry->second, budget_);
}

AssetBundlePtr AssetBundle::_extractBundle(const BytesPtr& archive, BundleLimits limits) {
    // ByteInput reads from the bundle's own archive_, which the bundle keeps for the later
    // inflation of entries.
    auto bundle = std::make_shared<AssetBundle>(archive ? archive : Bytes::create(), limits);
    ByteInput input(bundle->archive_->span());
    std::vector<ZipEntry> entries = readZipEntries(input, bundle->budget_);
    bundle->paths.reserve(entries.size());
    for (ZipEntry& entry : entries) {
        bundle->paths.push_back(entry.fileName);
        // The name is copied before entry is moved, since the move can empty entry.fileName.
        std::string name = entry.fileName;
        // A later entry of the same name replaces the earlier one here, while paths keeps both
        // names.
        bundle->entries_.insert_or_assign(std::move(name), std::move(entry));
    }
    return bundle;
}

AssetBundlePtr AssetBundle::fromBytes(const BytesPtr& bytes) {
    return _extractBundle(bytes);
}

AssetBundlePtr AssetBundle::fromFile(const std::string& path) {
    return fromBytes(Bytes::readFile(path));
}

app::Future<AssetBundlePtr> AssetBundle::loadFromBytes(const BytesPtr& bytes) {
    return app::Future<AssetBundlePtr>::withValue(fromBytes(bytes));
}

app::Future<AssetBundlePtr> AssetBundle::loadFromFile(const std::string& path) {
    return Bytes::loadFromFile(path).then([](const BytesPtr& bytes) { return loadFromBytes(bytes); });
}

}  // namespace core::utils
