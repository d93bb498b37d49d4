#include "assetlib/AssetBundle.h"

#include <cstdint>

#include "assetlib/ZipReader.h"

namespace core::utils {

namespace {

BytesPtr inflateEntry(const ZipEntry& entry, InflateBudget& budget) {
    auto bytes = Bytes::create();
    budget.inflate(entry.fileName, entry.data, bytes->data(), entry.fileSize);
    return bytes;
}

// Entries inflated while the archive was read were charged to the budget then.
BytesPtr entryBytes(ZipEntry& entry, InflateBudget& budget) {
    if (entry.compressed) return inflateEntry(entry, budget);
    if (entry.inflated) return Bytes::create(std::move(*entry.inflated));
    budget.chargeStored(entry.fileName, entry.data.size());
    return Bytes::create(std::vector<std::uint8_t>(entry.data.begin(), entry.data.end()));
}

}  // namespace

AssetBundlePtr AssetBundle::_extractBundle(ByteInput& input, BundleLimits limits) {
    InflateBudget budget(limits);
    std::vector<ZipEntry> entries = readZipEntries(input, budget);
    auto bundle = create();
    bundle->paths.reserve(entries.size());
    for (ZipEntry& entry : entries) {
        bundle->data[entry.fileName] = entryBytes(entry, budget);
        bundle->paths.push_back(std::move(entry.fileName));
    }
    return bundle;
}

AssetBundlePtr AssetBundle::fromBytes(const BytesPtr& bytes) {
    ByteInput input(bytes ? bytes->span() : std::span<const std::uint8_t>());
    return _extractBundle(input);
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
