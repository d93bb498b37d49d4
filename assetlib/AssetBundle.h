#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "assetlib/InflateBudget.h"
#include "assetlib/ZipReader.h"
#include "kit/core/Conversions.h"
#include "kit/core/Value.h"
#include "kit/core/app/Future.h"
#include "kit/core/utils/Bytes.h"

namespace core::utils {

class AssetBundle;
using AssetBundlePtr = std::shared_ptr<AssetBundle>;

// One asset library packed into a ZIP archive, held in memory. Opening the bundle reads every entry's
// header; an entry's data is inflated only when it is asked for (`bytes`, `text`), so entries that
// nothing names cost nothing. Inflation keeps to a budget (BundleLimits: 512 MiB for one entry, 1 GiB
// for all the bundle inflates); an entry that passes it raises the budget's error when it is asked
// for. Entries written with a data descriptor (streamed archives) are the exception: only their
// DEFLATE stream tells where they end, so they are inflated, within the same budget, as the archive
// is read.
class AssetBundle final : public Object {
public:
    // One name per entry read, in archive order, repeats included.
    std::vector<std::string> paths;

    std::string className() const override { return "core.utils.AssetBundle"; }

    // Whether an entry has the name.
    bool contains(const std::string& name) const { return entries_.contains(name); }
    // The number of names with an entry (a name stored twice counts once).
    std::size_t size() const { return entries_.size(); }
    // The bytes of the entry of that name (a name stored twice: its later entry), inflated when first
    // asked for and shared from then on; null when no entry has the name. Raises the inflater's
    // errors ("Invalid DEFLATE data: …", "Eof") and the budget's.
    BytesPtr bytes(const std::string& name);
    // The entry's data as text, in a string with the JSON reader's padding (Json.h), inflated straight
    // into it; null when no entry has the name. Raises as `bytes` does.
    OptionalString text(const std::string& name);

    // The bundle of an archive held in bytes, which it keeps; a null buffer reads as an empty one.
    // Archive errors are raised at once.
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

    // The bundle of the archive held in `archive`, within these limits.
    static AssetBundlePtr _extractBundle(const BytesPtr& archive, BundleLimits limits = {});

    AssetBundle(BytesPtr archive, BundleLimits limits) : archive_(std::move(archive)), budget_(limits) {}

private:
    // The archive the entries' data lies in.
    BytesPtr archive_;
    // The later entry of each name.
    std::unordered_map<std::string, ZipEntry> entries_;
    // Entries inflated so far.
    std::unordered_map<std::string, BytesPtr> inflated_;
    InflateBudget budget_;
};

}  // namespace core::utils
