/*
 * Checks Font loading. It reads the family name from the bundled DejaVu sample, both from bytes
 * and from a file. Damaged, truncated, empty or null input gives null. loadFromFile returns a
 * Future that reports byte progress up to the file's length, and its error text tells a missing
 * file apart from one that opens but is not a font.
 */
#include "kit/core/text/Font.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestData.h"
#include "kit/core/Conversions.h"
#include "kit/core/app/MainQueue.h"

namespace core::text {
namespace {

const std::string SAMPLE = "DejaVuSansMono.ttf";

using test_support::dataPath;
using test_support::waitFor;

// The SIZE_MAX default asks for the whole sample; the damaged-input cases pass smaller lengths to
// get cut copies.
utils::BytesPtr sampleBytes(std::size_t length = SIZE_MAX) {
    return test_support::sampleBytes(SAMPLE, length);
}

TEST(FontTest, ReadsTheFamilyNameAndKeepsTheBytes) {
    const auto bytes = sampleBytes();
    const FontPtr font = Font::fromBytes(bytes);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->className(), "core.text.Font");
    EXPECT_EQ(font->name, "DejaVu Sans Mono");
    EXPECT_EQ(font->bytes, bytes);
    const FontPtr fromFile = Font::fromFile(dataPath(SAMPLE));
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->name, "DejaVu Sans Mono");
    // Expects the same buffer address, not just equal contents, for the file and the sample bytes.
    EXPECT_EQ(fromFile->bytes->data(), bytes->data());
}

TEST(FontTest, DamagedBytesGiveNull) {
    struct Case {
        const char* label;
        utils::BytesPtr bytes;
    };
    const std::vector<Case> cases{
        {"null", nullptr},
        {"empty", utils::Bytes::create()},
        {"garbage", utils::Bytes::ofString(std::string(4000, '\x5a'))},
        {"cut in the table directory", sampleBytes(40)},
        {"cut in half", sampleBytes(sampleBytes()->length() / 2)},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(Font::fromBytes(test.bytes), nullptr) << test.label;
    }
    EXPECT_EQ(Font::fromFile(dataPath("no-such.ttf")), nullptr);
}

TEST(FontTest, LoadFromFileOpensWithByteProgress) {
    const auto future = Font::loadFromFile(dataPath(SAMPLE));
    std::int64_t lastLoaded = 0;
    std::int64_t lastTotal = 0;
    future.onProgress([&](std::int64_t loaded, std::int64_t total) {
        lastLoaded = loaded;
        lastTotal = total;
    });
    // ASSERT rather than EXPECT so that the value reads below never run on an unfinished future.
    ASSERT_TRUE(waitFor(future));
    ASSERT_TRUE(future.isComplete()) << toText(future.error());
    EXPECT_EQ(future.value()->name, "DejaVu Sans Mono");
    EXPECT_EQ(lastTotal, static_cast<std::int64_t>(sampleBytes()->length()));
    // The last progress report covers the whole file: loaded equals total equals the sample's
    // length.
    EXPECT_EQ(lastLoaded, lastTotal);
}

TEST(FontTest, LoadFromFileFailuresNameTheirCause) {
    test_support::TemporaryDirectory directory;
    const std::string missing = dataPath("no-such.ttf");
    const std::string damaged = directory.write("damaged.ttf", std::string(64, '\x01'));
    const auto absent = Font::loadFromFile(missing);
    const auto unreadable = Font::loadFromFile(damaged);
    ASSERT_TRUE(waitFor(absent));
    ASSERT_TRUE(waitFor(unreadable));
    EXPECT_EQ(toText(absent.error()), "Cannot open file " + missing);
    // A missing file and a file that opens but does not parse as a font produce different
    // messages, each ending with the path.
    EXPECT_EQ(toText(unreadable.error()), "Cannot open font " + damaged);
}

}  // namespace
}  // namespace core::text
