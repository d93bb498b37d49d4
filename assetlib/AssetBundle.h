#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "assetlib/ByteInput.h"
#include "assetlib/InflateBudget.h"
#include "kit/core/Value.h"
#include "kit/core/app/Future.h"
#include "kit/core/utils/Bytes.h"

namespace core::utils {

class AssetBundle;
using AssetBundlePtr = std::shared_ptr<AssetBundle>;

// One asset library packed into a ZIP archive, held in memory: the inflated bytes of every entry by
// name, and the entry names in archive order. Every entry is inflated when the bundle is opened,
// within a budget (BundleLimits: 512 MiB for one entry, 1 GiB for all); an archive that inflates
// beyond it raises the budget's error as soon as an entry passes it.
class AssetBundle final : public Object {
public:
    // Entry name to its bytes; a name stored twice keeps its later entry.
    std::unordered_map<std::string, BytesPtr> data;
    // One name per entry read, in archive order, repeats included.
    std::vector<std::string> paths;

    static AssetBundlePtr create() { return std::make_shared<AssetBundle>(); }

    std::string className() const override { return "core.utils.AssetBundle"; }

    // The bundle of an archive held in bytes; a null buffer reads as an empty one. Archive errors are
    // raised at once.
    static AssetBundlePtr fromBytes(const BytesPtr& bytes);
    // The bundle of the archive file at path, read at once. Raises the file read's error for a file
    // that cannot be opened.
    static AssetBundlePtr fromFile(const std::string& path);
    // A finished future of fromBytes(bytes); the archive is read before the future is made.
    static app::Future<AssetBundlePtr> loadFromBytes(const BytesPtr& bytes);
    // Reads the file on the worker thread, then the archive on the main thread. A read failure fails
    // the future; an archive error is raised inside the continuation, so it leaves the main queue's
    // drain and the future stays pending.
    static app::Future<AssetBundlePtr> loadFromFile(const std::string& path);

    // The bundle of the archive read from the input's position.
    static AssetBundlePtr _extractBundle(ByteInput& input, BundleLimits limits = {});
};

}  // namespace core::utils
