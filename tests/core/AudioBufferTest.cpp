/*
 * Tests AudioBuffer's Vorbis decoding. fromFile and fromBytes return interleaved 16-bit PCM, or
 * null on any damage. loadFromFile and loadFromFiles do the same through a Future that reports
 * byte progress and a descriptive error. decodeVorbis enforces a budget on decoded samples. Frame
 * counts are checked against the granule position read straight from the last Ogg page, and
 * truncation points are chosen at page starts found by searching for "OggS".
 */
#include "kit/core/media/AudioBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "kit/core/Conversions.h"
#include "kit/core/app/MainQueue.h"
#include "kit/core/media/VorbisDecoder.h"
#include "tests/support/OggStreams.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestData.h"

namespace core::media {
namespace {

// bell.ogg: the freedesktop sound theme's "bell", stereo Vorbis at 44100 Hz in two audio pages.
const std::string SAMPLE = "bell.ogg";

using test_support::dataPath;
using test_support::waitFor;

// The SIZE_MAX default gives the whole file. A smaller length gives the file cut to that many
// bytes, which is how the damage cases are built.
utils::BytesPtr sampleBytes(std::size_t length = SIZE_MAX) {
    return test_support::sampleBytes(SAMPLE, length);
}

// The granule position of the file's last Ogg page: for Vorbis, the number of sample frames.
std::int64_t lastGranulePosition(const utils::Bytes& bytes) {
    // Takes the last "OggS" occurrence as the start of the last page header, where the granule
    // position fills bytes 6 to 13.
    const std::string_view data(reinterpret_cast<const char*>(bytes.data().data()), bytes.length());
    const std::size_t page = data.rfind("OggS");
    std::int64_t granule = 0;
    // The granule position is little-endian, so it is built from offset 13 down to offset 6. For
    // example, leading bytes 0x10 0x27 followed by zeros give 0x2710 = 10000.
    for (int index = 7; index >= 0; --index) {
        granule = granule * 256 + static_cast<std::uint8_t>(data[page + 6 + static_cast<std::size_t>(index)]);
    }
    return granule;
}

TEST(AudioBufferTest, DecodesVorbisIntoPcm) {
    const AudioBufferPtr buffer = AudioBuffer::fromFile(dataPath(SAMPLE));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->className(), "core.media.AudioBuffer");
    EXPECT_EQ(buffer->channels, 2);
    EXPECT_EQ(buffer->sampleRate, 44100);
    EXPECT_EQ(buffer->bitsPerSample, 16);
    // Vorbis's final granule position equals the total frame count, so the decoder must neither
    // pad nor drop frames.
    EXPECT_EQ(static_cast<std::int64_t>(buffer->frameCount()), lastGranulePosition(*sampleBytes()));
    // Samples are interleaved, two per frame for stereo.
    EXPECT_EQ(buffer->samples.size(), 2 * buffer->frameCount());
    // Compares magnitudes. std::abs promotes int16_t to int, so a sample of -32768 does not
    // overflow.
    const auto loudest = std::ranges::max(buffer->samples, {}, [](std::int16_t sample) { return std::abs(sample); });
    EXPECT_GT(std::abs(loudest), 1000) << "the decoded sound is silent";
}

TEST(AudioBufferTest, DamagedBytesGiveNull) {
    const std::size_t length = sampleBytes()->length();
    struct Case {
        const char* label;
        utils::BytesPtr bytes;
    };
    // Each case breaks the data in a different place: no buffer, zero bytes, bytes with no Ogg
    // structure, and cuts inside the first page, the headers and the last page.
    const std::vector<Case> cases{
        {"null", nullptr},
        {"empty", utils::Bytes::create()},
        {"garbage", utils::Bytes::ofString(std::string(5000, '\x5a'))},
        {"cut in the first page", sampleBytes(20)},
        {"cut in the headers", sampleBytes(length / 2)},
        {"cut in the last page", sampleBytes(length - 2)},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(AudioBuffer::fromBytes(test.bytes), nullptr) << test.label;
    }
}

TEST(AudioBufferTest, SoundCutShortGivesNullRatherThanPart) {
    // Cut before the last page, the first audio page still decodes cleanly but the end of the
    // stream is missing; that is a damaged file, not a shorter sound.
    const auto whole = sampleBytes();
    const std::string_view data(reinterpret_cast<const char*>(whole->data().data()), whole->length());
    const std::size_t lastPage = data.rfind("OggS");
    ASSERT_NE(lastPage, std::string_view::npos);
    // A cut exactly at the last page's start leaves every earlier page whole, so only the missing
    // end of the stream can cause the rejection.
    EXPECT_EQ(AudioBuffer::fromBytes(sampleBytes(lastPage)), nullptr);
}

TEST(AudioBufferTest, MissingFileGivesNull) {
    EXPECT_EQ(AudioBuffer::fromFile(dataPath("no-such.ogg")), nullptr);
}

// Progress is counted in bytes read from the file, so the final callback reports the file size as
// both loaded and total.
TEST(AudioBufferTest, LoadFromFileDecodesWithByteProgress) {
    const auto future = AudioBuffer::loadFromFile(dataPath(SAMPLE));
    std::int64_t lastLoaded = 0;
    std::int64_t lastTotal = 0;
    future.onProgress([&](std::int64_t loaded, std::int64_t total) {
        lastLoaded = loaded;
        lastTotal = total;
    });
    ASSERT_TRUE(waitFor(future));
    ASSERT_TRUE(future.isComplete()) << toText(future.error());
    EXPECT_EQ(future.value()->sampleRate, 44100);
    const auto size = static_cast<std::int64_t>(sampleBytes()->length());
    EXPECT_EQ(lastLoaded, size);
    EXPECT_EQ(lastTotal, size);
}

// The fixture provides a path that does not exist, a file that starts with "OggS" but cannot
// decode (written when the fixture is built), and the real sample.
class AudioBufferFilesTest : public testing::Test {
protected:
    test_support::TemporaryDirectory directory;
    const std::string missing = dataPath("no-such.ogg");
    const std::string garbage = directory.write("garbage.ogg", "OggS and then nothing of use");
    const std::string good = dataPath(SAMPLE);
};

TEST_F(AudioBufferFilesTest, LoadFromFileFailuresNameTheirCause) {
    const auto absent = AudioBuffer::loadFromFile(missing);
    const auto damaged = AudioBuffer::loadFromFile(garbage);
    ASSERT_TRUE(waitFor(absent));
    ASSERT_TRUE(waitFor(damaged));
    // The two failures have different messages: one for a file that cannot be opened, one for a
    // file that opens but does not decode.
    EXPECT_EQ(toText(absent.error()), "Cannot open file " + missing);
    EXPECT_EQ(toText(damaged.error()), "Cannot decode audio " + garbage);
}

TEST_F(AudioBufferFilesTest, LoadFromFilesTakesTheFirstThatDecodes) {
    // Candidates before good fail, so the result must come from good, the first candidate that
    // decodes.
    const auto future = AudioBuffer::loadFromFiles({missing, garbage, good, missing});
    ASSERT_TRUE(waitFor(future));
    ASSERT_TRUE(future.isComplete()) << toText(future.error());
    EXPECT_EQ(future.value()->channels, 2);
}

TEST_F(AudioBufferFilesTest, LoadFromFilesFailsWhenNoneDecodes) {
    const auto none = AudioBuffer::loadFromFiles({missing, garbage});
    ASSERT_TRUE(waitFor(none));
    // The message lists every candidate joined by ", ". With an empty list, it ends right after
    // "of ".
    EXPECT_EQ(toText(none.error()), "Cannot decode audio from any of " + missing + ", " + garbage);
    const auto empty = AudioBuffer::loadFromFiles({});
    ASSERT_TRUE(waitFor(empty));
    EXPECT_EQ(toText(empty.error()), "Cannot decode audio from any of ");
}

}  // namespace
}  // namespace core::media

namespace core::media {
namespace {

// A stream is refused with one warning, naming it, once it declares or decodes to more samples than
// the budget; within the budget the same streams decode.
TEST(AudioBufferTest, StreamsOverTheDecodingBudgetAreRefusedWithOneWarning) {
    // The warning goes to stdout and names the stream by the label passed to decodeVorbis.
    const std::string warning =
        "[core.media.AudioBuffer] WARNING: Audio music.ogg lasts over the limit of 30 minutes of stereo at 48 kHz; it "
        "is not decoded\n";
    // Two thousand one-byte packets decode to about four million samples.
    const auto understated = test_support::oggOfSilentPackets(2000, 1000);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::size_t limit;
        bool decodes;
    };
    // The first two cases test the limit applied during decoding, on a stream that decodes to more
    // than it declares. The last two test the declared length: 30 * 60 * 48000 = 86,400,000 stays
    // within MAX_DECODED_SAMPLES, while 31 minutes goes over.
    const std::vector<Case> cases{
        {"understated, decoded past the budget", understated, 1'000'000, false},
        {"understated, within a larger budget", understated, 8'000'000, true},
        {"declaring a minute past 30 minutes", test_support::oggOfSilentPackets(10, 31 * 60 * 48000),
         MAX_DECODED_SAMPLES, false},
        {"declaring exactly 30 minutes", test_support::oggOfSilentPackets(10, 30 * 60 * 48000), MAX_DECODED_SAMPLES,
         true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Stdout is captured around each call so the test can check that the warning appears
        // exactly when decoding is refused, and only once.
        testing::internal::CaptureStdout();
        const AudioBufferPtr buffer = decodeVorbis(test.bytes, "music.ogg", test.limit);
        const std::string printed = testing::internal::GetCapturedStdout();
        if (test.decodes) {
            ASSERT_NE(buffer, nullptr);
            EXPECT_EQ(buffer->channels, 2);
            EXPECT_EQ(buffer->sampleRate, 48000);
            // Even a successful decode must stay within the limit it was given.
            EXPECT_LE(buffer->samples.size(), test.limit);
            EXPECT_EQ(printed, "");
        } else {
            EXPECT_EQ(buffer, nullptr);
            EXPECT_EQ(printed, warning);
        }
    }
}

}  // namespace
}  // namespace core::media
