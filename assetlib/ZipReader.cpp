#include "assetlib/ZipReader.h"

#include "kit/core/Error.h"

namespace core::utils {

namespace {

constexpr std::uint32_t LOCAL_FILE_HEADER = 0x04034b50;
constexpr std::uint32_t CENTRAL_DIRECTORY_HEADER = 0x02014b50;
constexpr std::uint32_t END_OF_CENTRAL_DIRECTORY = 0x06054b50;
constexpr std::uint32_t DATA_DESCRIPTOR = 0x08074b50;

// Every flag bit but 1, 2 (DEFLATE options), 3 (data descriptor) and 11 (UTF-8 names).
constexpr std::uint16_t UNSUPPORTED_FLAGS = 0xF7F1;
constexpr std::uint16_t FLAG_DATA_DESCRIPTOR = 0x0008;

constexpr std::uint16_t METHOD_STORED = 0;
constexpr std::uint16_t METHOD_DEFLATE = 8;

// Skips the extra field's blocks: a 16-bit tag, a 16-bit length and that many bytes each.
void skipExtraFields(ByteInput& input, std::size_t length) {
    while (length > 0) {
        if (length < 4) throw Error("Invalid extra fields data");
        input.readUInt16();
        const std::size_t blockLength = input.readUInt16();
        length -= 4;
        if (blockLength > length) throw Error("Invalid extra fields data");
        input.skip(blockLength);
        length -= blockLength;
    }
}

// The CRC-32 and sizes after the data of an entry with flag bit 3; the signature is optional.
void skipDataDescriptor(ByteInput& input) {
    if (input.readUInt32() == DATA_DESCRIPTOR) input.readUInt32();
    input.readUInt32();
    input.readUInt32();
}

// Reads one entry after its signature.
ZipEntry readEntry(ByteInput& input, InflateBudget& budget) {
    input.readUInt16();  // version needed to extract
    const std::uint16_t flags = input.readUInt16();
    if ((flags & UNSUPPORTED_FLAGS) != 0) throw Error("Unsupported flags " + std::to_string(flags));
    const std::uint16_t method = input.readUInt16();
    if (method != METHOD_STORED && method != METHOD_DEFLATE) {
        throw Error("Unsupported compression " + std::to_string(method));
    }
    input.readUInt32();  // modification time and date
    input.readUInt32();  // CRC-32
    const std::uint32_t compressedSize = input.readUInt32();
    const std::uint32_t uncompressedSize = input.readUInt32();
    const std::uint16_t nameLength = input.readUInt16();
    const std::uint16_t extraLength = input.readUInt16();

    ZipEntry entry;
    entry.fileName = input.readString(nameLength);
    entry.fileSize = uncompressedSize;
    skipExtraFields(input, extraLength);

    if ((flags & FLAG_DATA_DESCRIPTOR) == 0) {
        entry.compressed = method == METHOD_DEFLATE;
        entry.data = input.read(compressedSize);
        return entry;
    }
    // The sizes follow the data, so a DEFLATE stream is inflated here to find where it ends.
    if (method == METHOD_DEFLATE) {
        entry.inflated.emplace();
        input.skip(budget.inflate(entry.fileName, input.rest(), *entry.inflated, 0));
    } else {
        entry.data = input.read(compressedSize);
    }
    skipDataDescriptor(input);
    return entry;
}

}  // namespace

std::vector<ZipEntry> readZipEntries(ByteInput& input, InflateBudget& budget) {
    std::vector<ZipEntry> entries;
    for (;;) {
        const std::uint32_t signature = input.readUInt32();
        if (signature == CENTRAL_DIRECTORY_HEADER || signature == END_OF_CENTRAL_DIRECTORY) return entries;
        if (signature != LOCAL_FILE_HEADER) throw Error("Invalid Zip Data");
        entries.push_back(readEntry(input, budget));
    }
}

}  // namespace core::utils
