#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "assetlib/ByteInput.h"
#include "assetlib/InflateBudget.h"

namespace core::utils {

// One entry of a bundle archive as the reader leaves it.
struct ZipEntry {
    std::string fileName;
    // True while `data` is raw DEFLATE still to be inflated.
    bool compressed = false;
    // The uncompressed size from the local header; only a hint for inflation.
    std::uint32_t fileSize = 0;
    // The entry's bytes as they stand in the archive (a view into its buffer); unused when `inflated`
    // holds the data.
    std::span<const std::uint8_t> data;
    // The data of an entry that the reader inflated itself (DEFLATE with a data descriptor).
    std::optional<std::vector<std::uint8_t>> inflated;
};

// Reads the local file headers of a ZIP archive from the input's position up to the first central
// directory header or end of central directory record. Only stored and DEFLATE entries without
// encryption are accepted. Raises "Invalid Zip Data", "Unsupported flags " + flags,
// "Unsupported compression " + method, "Invalid extra fields data", the input's "Eof", and the
// inflater's and the budget's errors for DEFLATE data followed by a data descriptor (which is
// inflated here, charged to `budget`).
std::vector<ZipEntry> readZipEntries(ByteInput& input, InflateBudget& budget);

}  // namespace core::utils
