/*
 * Rewrites the declared image size inside PNG and JPEG bytes that are already encoded, writing
 * big-endian fields through putBigEndian. The PNG path also recomputes the header chunk's CRC with
 * zlib.
 */
#include "tests/support/ImageHeaders.h"

#include <zlib.h>

#include <cstddef>
#include <stdexcept>

namespace test_support {

namespace {

// Writes the top byte first: value 0x0102 with size 2 puts 0x01 at at and 0x02 at at+1; at()
// raises past the end.
void putBigEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, int size) {
    for (int index = 0; index < size; ++index) {
        bytes.at(at + static_cast<std::size_t>(index)) = static_cast<std::uint8_t>(value >> (8 * (size - 1 - index)));
    }
}

}  // namespace

std::vector<std::uint8_t> withPngSize(std::vector<std::uint8_t> png, std::uint32_t width, std::uint32_t height) {
    // Signature (8), length (4), "IHDR" (4), 13 bytes of header data, CRC over type and data.
    constexpr std::size_t typeAt = 12;
    constexpr std::size_t dataLength = 13;
    if (png.size() < typeAt + 4 + dataLength + 4) throw std::runtime_error("not a PNG file");
    // Width and height are the first eight bytes of the header data, at offsets 16 and 20.
    putBigEndian(png, 16, width, 4);
    putBigEndian(png, 20, height, 4);
    // The CRC covers the type and the 13 data bytes, offsets 12 to 28, and goes right after them
    // at offset 29.
    const uLong crc = crc32(0, png.data() + typeAt, 4 + dataLength);
    putBigEndian(png, typeAt + 4 + dataLength, static_cast<std::uint32_t>(crc), 4);
    return png;
}

std::vector<std::uint8_t> withJpegSize(std::vector<std::uint8_t> jpeg, std::uint16_t width, std::uint16_t height) {
    // The scan skips the two-byte start marker and stops once fewer than ten bytes remain, the
    // span the header fields need.
    for (std::size_t at = 2; at + 9 < jpeg.size(); ++at) {
        // The baseline or progressive frame header: marker, length, precision, height, width.
        if (jpeg[at] == 0xFF && (jpeg[at + 1] == 0xC0 || jpeg[at + 1] == 0xC2)) {
            // Height comes before width in the frame header, 5 and 7 bytes past the marker.
            putBigEndian(jpeg, at + 5, height, 2);
            putBigEndian(jpeg, at + 7, width, 2);
            return jpeg;
        }
    }
    throw std::runtime_error("no frame header in the JPEG file");
}

}  // namespace test_support
