#pragma once

#include <cstdint>
#include <vector>

namespace test_support {

// A copy of an encoded PNG whose header chunk declares another size (its checksum made right, so a
// decoder would believe it).
std::vector<std::uint8_t> withPngSize(std::vector<std::uint8_t> png, std::uint32_t width, std::uint32_t height);

// A copy of an encoded JPEG whose first frame header declares another size.
std::vector<std::uint8_t> withJpegSize(std::vector<std::uint8_t> jpeg, std::uint16_t width, std::uint16_t height);

}  // namespace test_support
