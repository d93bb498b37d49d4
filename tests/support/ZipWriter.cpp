/*
 * Builds ZIP archive bytes in memory for tests, including unusual ones. Each add call deflates or
 * copies the content, takes the CRC-32 of the uncompressed content, appends a local header, the
 * data and any data descriptor to local_, and keeps a central record holding where that header
 * starts. bytes() copies local_, appends one central directory entry per add in the same order,
 * then the end record. Options are plain values changed through with* copies, so one default can
 * seed many variants.
 */
#include "tests/support/ZipWriter.h"

#include <zlib.h>

#include <stdexcept>

namespace test_support {

// Each with* copy leaves the receiver unchanged, so calls chain, as in
// storedEntry().withDescriptor(DataDescriptor::WITH_SIGNATURE).
ZipEntryOptions ZipEntryOptions::withMethod(std::uint16_t value) const {
    ZipEntryOptions copy = *this;
    copy.method = value;
    return copy;
}

ZipEntryOptions ZipEntryOptions::withFlags(std::uint16_t value) const {
    ZipEntryOptions copy = *this;
    copy.flags = value;
    return copy;
}

ZipEntryOptions ZipEntryOptions::withDescriptor(DataDescriptor value) const {
    ZipEntryOptions copy = *this;
    copy.descriptor = value;
    return copy;
}

ZipEntryOptions ZipEntryOptions::withExtraField(std::vector<std::uint8_t> value) const {
    ZipEntryOptions copy = *this;
    copy.extraField = std::move(value);
    return copy;
}

ZipEntryOptions ZipEntryOptions::withCompressedSizeInHeader(std::uint32_t value) const {
    ZipEntryOptions copy = *this;
    copy.compressedSizeInHeader = value;
    return copy;
}

// The default options with method 0, so the content is written unchanged and its compressed size
// equals its size.
ZipEntryOptions storedEntry() {
    ZipEntryOptions options;
    options.method = ZIP_STORED;
    return options;
}

namespace {

constexpr std::uint16_t FLAG_DATA_DESCRIPTOR = 0x0008;

// Little-endian, low byte first: 0x1234 gives 0x34 then 0x12; bits above the low 16 are dropped.
void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

void putBytes(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void putText(std::vector<std::uint8_t>& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

// Sizes and offsets are narrowed to 32 bits, the width of every size and offset field written
// here.
std::uint32_t size32(std::size_t size) {
    return static_cast<std::uint32_t>(size);
}

std::uint32_t crcOf(std::span<const std::uint8_t> content) {
    return static_cast<std::uint32_t>(crc32(0L, content.data(), static_cast<uInt>(content.size())));
}

}  // namespace

std::vector<std::uint8_t> toByteVector(std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Negative window bits ask zlib for raw DEFLATE with no zlib header or trailer. The buffer is
// sized by deflateBound, so a single Z_FINISH call must finish the stream; it is then cut to
// total_out, and the stream is ended before the status is checked, so a failure throws without
// holding zlib state.
std::vector<std::uint8_t> ZipWriter::deflate(std::span<const std::uint8_t> content) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(content.size())));
    stream.next_in = const_cast<Bytef*>(content.data());
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = ::deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) throw std::runtime_error("deflate failed");
    return out;
}

ZipWriter& ZipWriter::add(std::string_view name, std::string_view content, const ZipEntryOptions& options) {
    const auto bytes = toByteVector(content);
    return add(name, bytes, options);
}

// The name is used as given; no slash is added here.
ZipWriter& ZipWriter::addDirectory(std::string_view name) {
    return add(name, std::string_view(), storedEntry());
}

ZipWriter& ZipWriter::add(std::string_view name, std::span<const std::uint8_t> content,
                          const ZipEntryOptions& options) {
    // Only method 8 is deflated; any other method number stores the bytes as they are.
    const std::vector<std::uint8_t> stored =
        options.method == ZIP_DEFLATE ? deflate(content) : std::vector<std::uint8_t>(content.begin(), content.end());
    const bool descriptor = options.descriptor != DataDescriptor::NONE;
    const std::uint16_t flags = descriptor ? options.flags | FLAG_DATA_DESCRIPTOR : options.flags;
    const std::uint32_t crc = crcOf(content);
    // The offset is the length of local_ before this header, where the header starts: the first
    // entry gets 0, and after one named a.txt with 4 stored bytes and no extra field or descriptor
    // the next starts at 30 + 5 + 4 = 39.
    const CentralRecord record{
        std::string(name),    flags, options.method, crc, size32(stored.size()), size32(content.size()),
        size32(local_.size())};

    put32(local_, 0x04034b50);
    put16(local_, 20);
    put16(local_, flags);
    put16(local_, options.method);
    put32(local_, 0);  // time and date
    put32(local_, descriptor ? 0 : crc);
    // The override replaces only this field; the descriptor and the central directory keep the
    // real compressed size.
    put32(local_, options.compressedSizeInHeader.value_or(descriptor ? 0 : record.compressedSize));
    put32(local_, descriptor ? 0 : record.size);
    put16(local_, size32(name.size()));
    // The extra field goes into the local header alone; the central entry writes its length as 0.
    put16(local_, size32(options.extraField.size()));
    putText(local_, name);
    putBytes(local_, options.extraField);
    putBytes(local_, stored);
    if (descriptor) {
        // With the signature the descriptor takes 16 bytes, without it 12.
        if (options.descriptor == DataDescriptor::WITH_SIGNATURE) put32(local_, 0x08074b50);
        put32(local_, crc);
        put32(local_, record.compressedSize);
        put32(local_, record.size);
    }
    central_.push_back(record);
    return *this;
}

std::vector<std::uint8_t> ZipWriter::bytes() const {
    // Works on a copy, so bytes() may be called between add calls; the central directory starts
    // where the local data ends.
    std::vector<std::uint8_t> out = local_;
    const std::uint32_t directoryOffset = size32(out.size());
    for (const CentralRecord& record : central_) {
        put32(out, 0x02014b50);
        put16(out, 20);  // version made by
        put16(out, 20);  // version needed
        put16(out, record.flags);
        put16(out, record.method);
        put32(out, 0);  // time and date
        put32(out, record.crc);
        put32(out, record.compressedSize);
        put32(out, record.size);
        put16(out, size32(record.name.size()));
        put16(out, 0);  // extra field length
        put16(out, 0);  // comment length
        put16(out, 0);  // disk number
        put16(out, 0);  // internal attributes
        put32(out, 0);  // external attributes
        put32(out, record.offset);
        putText(out, record.name);
    }
    // The end record gives disk numbers 0, the entry count twice (on this disk and in all)
    // narrowed to 16 bits, then the directory's size and its offset.
    const std::uint32_t directorySize = size32(out.size()) - directoryOffset;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, size32(central_.size()));
    put16(out, size32(central_.size()));
    put32(out, directorySize);
    put32(out, directoryOffset);
    put16(out, 0);  // comment length
    return out;
}

}  // namespace test_support
