#include "kit/core/utils/Inflate.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <string>

#include "kit/core/Error.h"

namespace core::utils {

namespace {

// Owns a zlib inflate stream for raw DEFLATE data.
class RawInflateStream {
public:
    RawInflateStream() {
        if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) throw Error("Cannot start the inflater");
    }
    ~RawInflateStream() { inflateEnd(&stream_); }
    RawInflateStream(const RawInflateStream&) = delete;
    RawInflateStream& operator=(const RawInflateStream&) = delete;

    z_stream* get() { return &stream_; }

private:
    z_stream stream_{};
};

constexpr std::size_t MINIMUM_GROWTH = 1 << 16;

// DEFLATE expands at most 1032 to 1, so a size hint above that bound (a damaged or hostile archive
// header) can only be wrong; the reservation is limited by the bound instead.
constexpr std::size_t MAXIMUM_RATIO = 1032;

std::size_t initialRoom(std::size_t inputSize, std::size_t sizeHint) {
    const std::size_t bound = inputSize > (std::numeric_limits<std::size_t>::max() - MINIMUM_GROWTH) / MAXIMUM_RATIO
                                  ? std::numeric_limits<std::size_t>::max() - MINIMUM_GROWTH
                                  : inputSize * MAXIMUM_RATIO;
    return std::min(sizeHint, bound);
}

// Inflates into a vector of bytes or a string alike.
template <typename Output>
std::size_t inflateInto(std::span<const std::uint8_t> input, Output& output, std::size_t sizeHint, std::size_t limit) {
    RawInflateStream owner;
    z_stream* stream = owner.get();
    const std::size_t start = output.size();
    // zlib counts in 32-bit units; a bigger input is fed in pieces.
    constexpr std::size_t maximumPiece = std::numeric_limits<uInt>::max();
    std::size_t consumed = 0;
    std::size_t produced = start;
    // One byte past the limit is room enough to tell a stream that passes it.
    const std::size_t ceiling = start + std::min(limit, std::numeric_limits<std::size_t>::max() - start - 1) + 1;
    // Reserved memory is not touched until the output reaches it; the buffer grows in steps.
    output.reserve(std::min(start + initialRoom(input.size(), sizeHint), ceiling));

    for (;;) {
        if (stream->avail_in == 0 && consumed < input.size()) {
            const std::size_t piece = std::min(maximumPiece, input.size() - consumed);
            stream->next_in = const_cast<Bytef*>(input.data() + consumed);
            stream->avail_in = static_cast<uInt>(piece);
            consumed += piece;
        }
        if (produced == output.size()) {
            // Room reserved for the size hint is used up before the buffer grows past it, so a right
            // hint never moves the output.
            const std::size_t grown = output.size() + std::max(MINIMUM_GROWTH, (produced - start) / 2);
            const std::size_t wanted = output.capacity() > output.size() ? std::min(grown, output.capacity()) : grown;
            const std::size_t target = std::min(wanted, ceiling);
            // Reserved exactly, so the buffer never holds more than the limit allows.
            if (target > output.capacity()) output.reserve(target);
            output.resize(target);
        }
        const std::size_t room = std::min(maximumPiece, output.size() - produced);
        stream->next_out = reinterpret_cast<Bytef*>(output.data()) + produced;
        stream->avail_out = static_cast<uInt>(room);

        const int status = inflate(stream, Z_NO_FLUSH);
        produced += room - stream->avail_out;

        if (produced - start > limit) {
            output.resize(start);
            throw InflateLimitExceeded("Inflated data over " + std::to_string(limit) + " bytes");
        }
        if (status == Z_STREAM_END) break;
        if (status == Z_DATA_ERROR || status == Z_NEED_DICT || status == Z_MEM_ERROR || status == Z_STREAM_ERROR) {
            output.resize(start);
            throw Error(std::string("Invalid DEFLATE data: ") + (stream->msg ? stream->msg : "damaged stream"));
        }
        if (status == Z_BUF_ERROR && stream->avail_in == 0 && consumed == input.size() && stream->avail_out > 0) {
            output.resize(start);
            throw Error("Eof");
        }
    }
    output.resize(produced);
    return consumed - stream->avail_in;
}

}  // namespace

std::size_t inflateRaw(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& output, std::size_t sizeHint,
                       std::size_t limit) {
    return inflateInto(input, output, sizeHint, limit);
}

std::size_t inflateRaw(std::span<const std::uint8_t> input, std::string& output, std::size_t sizeHint,
                       std::size_t limit) {
    return inflateInto(input, output, sizeHint, limit);
}

}  // namespace core::utils
