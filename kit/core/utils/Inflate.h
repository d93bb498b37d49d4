#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "kit/core/Error.h"

namespace core::utils {

// Raised when a stream would inflate to more than the caller's limit; the text names the limit.
class InflateLimitExceeded : public Error {
public:
    using Error::Error;
};

// Inflates one raw DEFLATE stream from the start of `input`, appending to `output`, and stops where
// the stream ends. Returns the number of input bytes the stream took. `sizeHint` (the expected
// inflated size, 0 when unknown) only sizes the output buffer. At most `limit` bytes are inflated:
// a stream that holds more raises InflateLimitExceeded ("Inflated data over " + limit + " bytes")
// as soon as it passes the limit, and the output never grows beyond it by more than one byte.
// Raises "Invalid DEFLATE data: " + the inflater's message for damaged data, and "Eof" when the
// input ends before the stream does. On any error the output is left as it was.
std::size_t inflateRaw(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& output, std::size_t sizeHint = 0,
                       std::size_t limit = std::numeric_limits<std::size_t>::max());
// The same into text: inflated data read as text goes straight into its string.
std::size_t inflateRaw(std::span<const std::uint8_t> input, std::string& output, std::size_t sizeHint = 0,
                       std::size_t limit = std::numeric_limits<std::size_t>::max());

}  // namespace core::utils
