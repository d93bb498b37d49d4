#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace core::graphics {

// The pixel size a PNG or JPEG file declares in its header (PNG IHDR, JPEG start of frame).
struct ImageSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Reads the declared size without decoding anything; null when the bytes hold no PNG header
// chunk or no JPEG frame header before the image data (a file no decoder accepts either).
std::optional<ImageSize> readImageSize(std::span<const std::uint8_t> bytes);

// The most an image may hold before it is decoded: 100 megapixels, and no side over 32,767 pixels
// (the largest image surface the renderer can make).
inline constexpr std::uint64_t MAXIMUM_IMAGE_PIXELS = 100'000'000;
inline constexpr std::uint32_t MAXIMUM_IMAGE_SIDE = 32'767;

bool withinImageBudget(ImageSize size);

}  // namespace core::graphics
