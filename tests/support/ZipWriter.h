#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/core/utils/Bytes.h"

namespace test_support {

inline constexpr std::uint16_t ZIP_STORED = 0;
inline constexpr std::uint16_t ZIP_DEFLATE = 8;

enum class DataDescriptor {
    NONE,               // sizes and CRC-32 in the local header
    WITH_SIGNATURE,     // flag bit 3, zero sizes in the local header, descriptor with 0x08074b50
    WITHOUT_SIGNATURE,  // flag bit 3, descriptor of CRC-32 and sizes alone
};

struct ZipEntryOptions {
    // 8 deflates the content with zlib; any other value stores it as it is under that method number.
    std::uint16_t method = ZIP_DEFLATE;
    // Written into the flags word as they are; bit 3 is added for a data descriptor.
    std::uint16_t flags = 0;
    DataDescriptor descriptor = DataDescriptor::NONE;
    // The extra field, written as it is (blocks of tag, length and bytes, or anything else).
    std::vector<std::uint8_t> extraField;
    // Replaces the compressed size written in the local header.
    std::optional<std::uint32_t> compressedSizeInHeader;

    // Copies with one field changed. They are defined out of line: inlined into callers that copy a
    // default-made value, GCC 12 at -O3 reports the copy of the empty extra field as a null memmove
    // (a false -Wnonnull).
    ZipEntryOptions withMethod(std::uint16_t value) const;
    ZipEntryOptions withFlags(std::uint16_t value) const;
    ZipEntryOptions withDescriptor(DataDescriptor value) const;
    ZipEntryOptions withExtraField(std::vector<std::uint8_t> value) const;
    ZipEntryOptions withCompressedSizeInHeader(std::uint32_t value) const;
};

ZipEntryOptions storedEntry();

// Builds ZIP archives in memory: local file headers with their data (and data descriptors), then a
// central directory and an end of central directory record.
class ZipWriter {
public:
    ZipWriter& add(std::string_view name, std::span<const std::uint8_t> content, const ZipEntryOptions& options = {});
    ZipWriter& add(std::string_view name, std::string_view content, const ZipEntryOptions& options = {});
    // A directory entry: a stored, empty entry whose name ends with "/".
    ZipWriter& addDirectory(std::string_view name);

    // The whole archive.
    std::vector<std::uint8_t> bytes() const;
    core::utils::BytesPtr toBytes() const { return core::utils::Bytes::create(bytes()); }
    // The local headers and data alone, without central directory and end record.
    const std::vector<std::uint8_t>& localBytes() const { return local_; }

    // Raw DEFLATE data (zlib, windowBits -15) of the content.
    static std::vector<std::uint8_t> deflate(std::span<const std::uint8_t> content);
    // An end of central directory record for an archive without entries.
    static std::vector<std::uint8_t> endRecordOnly() { return ZipWriter().bytes(); }

private:
    struct CentralRecord {
        std::string name;
        std::uint16_t flags;
        std::uint16_t method;
        std::uint32_t crc;
        std::uint32_t compressedSize;
        std::uint32_t size;
        std::uint32_t offset;
    };

    std::vector<std::uint8_t> local_;
    std::vector<CentralRecord> central_;
};

std::vector<std::uint8_t> toByteVector(std::string_view text);

}  // namespace test_support
