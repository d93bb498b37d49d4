#include "assetlib/AssetBundle.h"

#include <cstdint>

#include "assetlib/ZipReader.h"
#include "kit/core/utils/Inflate.h"

namespace core::utils {

namespace {

BytesPtr inflateEntry(const ZipEntry& entry) {
    auto bytes = Bytes::create();
    inflateRaw(entry.data, bytes->data(), entry.fileSize);
    return bytes;
}

BytesPtr entryBytes(ZipEntry& entry) {
    if (entry.compressed) return inflateEntry(entry);
    if (entry.inflated) return Bytes::create(std::move(*entry.inflated));
    return Bytes::create(std::vector<std::uint8_t>(entry.data.begin(), entry.data.end()));
}

}  // namespace

AssetBundlePtr AssetBundle::_extractBundle(ByteInput& input) {
    std::vector<ZipEntry> entries = readZipEntries(input);
    auto bundle = create();
    bundle->paths.reserve(entries.size());
    for (ZipEntry& entry : entries) {
        bundle->data[entry.fileName] = entryBytes(entry);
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
