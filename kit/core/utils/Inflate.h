#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace core::utils {

// Inflates one raw DEFLATE stream from the start of `input`, appending to `output`, and stops where
// the stream ends. Returns the number of input bytes the stream took. `sizeHint` (the expected
// inflated size, 0 when unknown) only sizes the output buffer.
// Raises "Invalid DEFLATE data: " + the inflater's message for damaged data, and "Eof" when the
// input ends before the stream does.
std::size_t inflateRaw(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& output,
                       std::size_t sizeHint = 0);

}  // namespace core::utils
