/*
 * Tests inflateRaw, which appends the inflated form of raw DEFLATE input to an output vector and
 * returns how many input bytes the stream used. Inputs are packed with zlib's own deflate, so each
 * result is checked against a known original. Failures are thrown as Error, and as
 * InflateLimitExceeded when a size limit is passed. An optional third argument gives a size hint
 * and a fourth a limit on the inflated size.
 */
#include "kit/core/utils/Inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "kit/core/Error.h"
#include "kit/core/utils/Bytes.h"

namespace core::utils {
namespace {

using ByteVector = std::vector<std::uint8_t>;

// Raw DEFLATE (no zlib header), as stored in ZIP entries.
ByteVector deflateRaw(const ByteVector& input, int level = Z_DEFAULT_COMPRESSION) {
    // A window size of -15 asks zlib for raw DEFLATE with a 32 KiB window and no header or
    // checksum.
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflate");
    // deflateBound gives the most output the whole input can need, so one Z_FINISH call ends the
    // stream. The vector is then cut to the bytes actually written.
    ByteVector output(deflateBound(&stream, static_cast<uLong>(input.size())));
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    const int status = deflate(&stream, Z_FINISH);
    output.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
    return output;
}

ByteVector textBytes(std::size_t size) {
    const std::string words = "the quick brown fox jumps over the lazy dog; ";
    ByteVector bytes(size);
    for (std::size_t index = 0; index < size; ++index)
        bytes[index] = static_cast<std::uint8_t>(words[index % words.size()]);
    return bytes;
}

ByteVector noise(std::size_t size) {
    // The fixed seed makes every run produce the same bytes.
    std::mt19937 random(12345);
    ByteVector bytes(size);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

// Returns the Error's text, or "no error" when the input inflates without throwing.
std::string errorText(std::span<const std::uint8_t> input) {
    ByteVector output;
    try {
        inflateRaw(input, output);
    } catch (const Error& error) {
        return error.text();
    }
    return "no error";
}

TEST(Inflate, RoundTripsThroughDeflate) {
    const std::pair<const char*, ByteVector> cases[] = {
        {"empty", {}},
        {"text", textBytes(1000)},
        {"noise", noise(200000)},
    };
    for (const auto& [name, original] : cases) {
        // Level 0 stores the data without compressing it, while 1 and 9 compress fastest and most,
        // so stored and compressed streams are both read back.
        for (int level : {0, 1, 9}) {
            const ByteVector packed = deflateRaw(original, level);
            ByteVector output;
            // The return value must be the whole packed size, meaning the stream used every byte
            // it was given.
            EXPECT_EQ(inflateRaw(packed, output), packed.size()) << name << " level " << level;
            EXPECT_EQ(output, original) << name << " level " << level;
        }
    }
}

TEST(Inflate, InflatesALargeEntry) {
    const ByteVector original = textBytes(40'000'000);
    const ByteVector packed = deflateRaw(original, 6);
    ByteVector output;
    EXPECT_EQ(inflateRaw(packed, output), packed.size());
    // Using EXPECT_TRUE over == keeps a failure from printing two 40-million-byte vectors.
    EXPECT_TRUE(output == original);
}

TEST(Inflate, StopsAtTheStreamsEndAndTellsTheBytesTaken) {
    const ByteVector original = textBytes(5000);
    ByteVector input = deflateRaw(original);
    const std::size_t streamSize = input.size();
    const ByteVector following = {0x50, 0x4b, 0x07, 0x08, 1, 2, 3, 4};
    input.insert(input.end(), following.begin(), following.end());
    ByteVector output;
    // The eight trailing bytes are not counted, because the count stops at the stream's end.
    EXPECT_EQ(inflateRaw(input, output), streamSize);
    EXPECT_EQ(output, original);
}

TEST(Inflate, AppendsToTheOutput) {
    ByteVector output = {9, 9};
    inflateRaw(deflateRaw({1, 2, 3}), output);
    EXPECT_EQ(output, (ByteVector{9, 9, 1, 2, 3}));
}

TEST(Inflate, ATruncatedStreamRaisesEof) {
    const ByteVector packed = deflateRaw(noise(100000), 6);
    // Cut to nothing, to one byte, to half, or to all but one byte, every prefix ends in "Eof"
    // rather than a data error.
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, packed.size() / 2, packed.size() - 1}) {
        EXPECT_EQ(errorText(std::span(packed).first(length)), "Eof") << "length " << length;
    }
}

TEST(Inflate, DamagedDataRaisesTheInflatersErrorAndLeavesTheOutputAsItWas) {
    // Both inputs are refused with the inflater's own reason added after "Invalid DEFLATE data: ".
    const ByteVector reservedBlockType = {0x07, 0x00};
    EXPECT_EQ(errorText(reservedBlockType), "Invalid DEFLATE data: invalid block type");
    const ByteVector badStoredLength = {0x01, 0x05, 0x00, 0x00, 0x00};
    EXPECT_EQ(errorText(badStoredLength), "Invalid DEFLATE data: invalid stored block lengths");

    ByteVector output = {7};
    EXPECT_THROW(inflateRaw(reservedBlockType, output), Error);
    // Nothing is appended on failure, so the earlier content stays as it was.
    EXPECT_EQ(output, ByteVector{7});
}

TEST(Inflate, AnOversizedHintDoesNotSizeTheBuffer) {
    const ByteVector original = textBytes(3000);
    const ByteVector packed = deflateRaw(original);
    for (std::size_t hint : {std::size_t{1} << 40, std::numeric_limits<std::size_t>::max()}) {
        ByteVector output;
        EXPECT_EQ(inflateRaw(packed, output, hint), packed.size());
        EXPECT_EQ(output, original);
        // 64 << 20 is 67,108,864 bytes; a capacity that large would mean the hint had been used to
        // reserve memory.
        EXPECT_LT(output.capacity(), std::size_t{64} << 20);
    }
}

TEST(Inflate, AnExactHintIsEnough) {
    const ByteVector original = noise(300000);
    ByteVector output;
    // A hint equal to the inflated size, 300000 bytes, still lets the whole stream be read.
    inflateRaw(deflateRaw(original), output, original.size());
    EXPECT_EQ(output, original);
}

TEST(Bytes, DecompressesRawDeflate) {
    const ByteVector original = textBytes(777);
    // Bytes::decompress with DEFLATE also expects raw DEFLATE, with no zlib header.
    const BytesPtr inflated = Bytes::decompress(Bytes(deflateRaw(original)), CompressionAlgorithm::DEFLATE);
    EXPECT_EQ(inflated->data(), original);
}

// A limit stops the inflater as soon as the stream passes it; the buffer never grows far beyond it,
// whatever size the caller expected.
TEST(InflateTest, LimitRefusesStreamsThatPassIt) {
    const ByteVector original(100000, 7);
    const ByteVector packed = deflateRaw(original);

    ByteVector exact{1, 2};
    // A limit equal to the inflated size, 100000, is accepted. The two bytes already in the output
    // stay in front of the inflated data.
    EXPECT_EQ(inflateRaw(packed, exact, 0, original.size()), packed.size());
    EXPECT_EQ(exact.size(), original.size() + 2);

    for (std::size_t hint : {std::size_t{0}, std::size_t{1} << 40}) {
        ByteVector output{1, 2};
        try {
            inflateRaw(packed, output, hint, original.size() - 1);
            ADD_FAILURE() << "no error for hint " << hint;
        } catch (const InflateLimitExceeded& error) {
            // A limit of 99999 is one byte short of the 100000 inflated bytes, so the stream
            // passes it, and the message quotes the limit.
            EXPECT_EQ(error.text(), "Inflated data over 99999 bytes");
        }
        // Whatever the hint, the output is back to its two original bytes.
        EXPECT_EQ(output, (ByteVector{1, 2})) << hint;
        // Capacity stays at or below 100002, which is the full inflated size plus the two existing
        // bytes, even when the hint is 2^40.
        EXPECT_LE(output.capacity(), original.size() + 2) << hint;
    }
}

}  // namespace
}  // namespace core::utils
