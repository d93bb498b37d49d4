#include "kit/core/graphics/ImageHeader.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace core::graphics {

namespace {

std::uint32_t bigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

std::uint32_t bigEndian16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 8) | bytes[at + 1];
}

constexpr std::array<std::uint8_t, 8> PNG_SIGNATURE{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The header chunk must come first: signature, chunk length, "IHDR", width, height.
std::optional<ImageSize> readPngSize(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t chunkType = 12;
    constexpr std::size_t widthAt = 16;
    if (bytes.size() < widthAt + 8) return std::nullopt;
    const std::array<std::uint8_t, 4> header{'I', 'H', 'D', 'R'};
    if (!std::equal(header.begin(), header.end(), bytes.begin() + chunkType)) return std::nullopt;
    return ImageSize{bigEndian32(bytes, widthAt), bigEndian32(bytes, widthAt + 4)};
}

bool isFrameMarker(std::uint8_t marker) {
    // SOF0 to SOF15, except DHT (C4), JPG (C8) and DAC (CC), which share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool standsAlone(std::uint8_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

constexpr std::uint8_t START_OF_SCAN = 0xDA;
constexpr std::uint8_t END_OF_IMAGE = 0xD9;

// Walks the segments after SOI as the JPEG decoder does: bytes between segments are skipped up to
// the next 0xFF, fill bytes 0xFF are skipped, and the first frame header gives the size.
std::optional<ImageSize> readJpegSize(std::span<const std::uint8_t> bytes) {
    std::size_t at = 2;
    while (at < bytes.size()) {
        if (bytes[at] != 0xFF) {
            ++at;
            continue;
        }
        while (at < bytes.size() && bytes[at] == 0xFF) ++at;
        if (at >= bytes.size()) break;
        const std::uint8_t marker = bytes[at++];
        if (marker == 0x00 || standsAlone(marker)) continue;
        if (marker == START_OF_SCAN || marker == END_OF_IMAGE) break;
        if (at + 2 > bytes.size()) break;
        const std::uint32_t length = bigEndian16(bytes, at);
        if (isFrameMarker(marker)) {
            // Length, sample precision, height, width.
            if (length < 7 || at + 7 > bytes.size()) break;
            return ImageSize{bigEndian16(bytes, at + 5), bigEndian16(bytes, at + 3)};
        }
        if (length < 2) break;
        at += length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ImageSize> readImageSize(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= PNG_SIGNATURE.size() && std::equal(PNG_SIGNATURE.begin(), PNG_SIGNATURE.end(), bytes.begin())) {
        return readPngSize(bytes);
    }
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) return readJpegSize(bytes);
    return std::nullopt;
}

bool withinImageBudget(ImageSize size) {
    return size.width <= MAXIMUM_IMAGE_SIDE && size.height <= MAXIMUM_IMAGE_SIDE &&
           std::uint64_t{size.width} * size.height <= MAXIMUM_IMAGE_PIXELS;
}

}  // namespace core::graphics
