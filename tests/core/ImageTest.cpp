/*
 * Tests how Image decodes files and how it copies channels. PNG and JPEG samples are decoded
 * through fromFile or fromBytes and read back pixel by pixel as RGBA bytes, and a failure gives a
 * null ImagePtr. copyChannel is checked on small in-memory buffers whose pixel values encode their
 * position, so a misplaced copy shows up as a wrong number. The asynchronous loadFromFile and
 * loadFromBytes return futures, and their progress and error texts are checked after waitFor.
 */
#include "kit/core/graphics/Image.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestData.h"
#include "kit/core/Conversions.h"
#include "kit/core/app/MainQueue.h"

namespace core::graphics {
namespace {

using Pixel = std::array<int, 4>;

using test_support::dataPath;
using test_support::waitFor;

// Reads the four bytes at the buffer offset of (x, y) in R, G, B, A order. The image must have a
// buffer.
Pixel pixelAt(const Image& image, int x, int y) {
    const auto& buffer = *image.buffer();
    const std::size_t at = buffer.offset(x, y);
    return {buffer.data[at], buffer.data[at + 1], buffer.data[at + 2], buffer.data[at + 3]};
}

// The bytes of a sample file, cut to `length` bytes (or left whole).
using test_support::sampleBytes;

// quadrants.png and quadrants.jpg are 8x6: red, green, blue and white quadrants of 4x3 pixels;
// in the PNG the green one has alpha 127 and the white one alpha 0.
struct Quadrant {
    // Column and row of the quadrant's top-left pixel; each quadrant is 4 pixels wide and 3 high.
    int left;
    int top;
    // Expected RGBA in the PNG, compared exactly.
    Pixel png;
    // Expected RGBA in the JPEG: alpha is always 255, and the colour channels are compared within
    // a tolerance.
    Pixel jpeg;
};
constexpr std::array<Quadrant, 4> QUADRANTS{{
    {0, 0, {255, 0, 0, 255}, {255, 0, 0, 255}},
    {4, 0, {0, 255, 0, 127}, {0, 255, 0, 255}},
    {0, 3, {0, 0, 255, 255}, {0, 0, 255, 255}},
    {4, 3, {255, 255, 255, 0}, {255, 255, 255, 255}},
}};

TEST(ImageTest, DecodesPngWithAlphaExactly) {
    const ImagePtr image = Image::fromFile(dataPath("quadrants.png"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->className(), "core.graphics.Image");
    EXPECT_EQ(image->width(), 8);
    EXPECT_EQ(image->height(), 6);
    EXPECT_EQ(image->rect(), (Rectangle{0, 0, 8, 6}));
    // Alpha below 255 in the green and white quadrants makes the image transparent. The data is
    // not premultiplied, so the white quadrant keeps 255 in each colour under alpha 0.
    EXPECT_TRUE(image->transparent());
    EXPECT_FALSE(image->buffer()->premultiplied);
    // 8 x 6 pixels x 4 bytes = 192 bytes, packed with no padding between rows.
    ASSERT_EQ(image->buffer()->data.size(), 8u * 6u * 4u);
    for (const Quadrant& quadrant : QUADRANTS) {
        for (int y = quadrant.top; y < quadrant.top + 3; ++y) {
            for (int x = quadrant.left; x < quadrant.left + 4; ++x) {
                EXPECT_EQ(pixelAt(*image, x, y), quadrant.png) << "at " << x << "," << y;
            }
        }
    }
}

TEST(ImageTest, DecodesJpegWithinTolerance) {
    const ImagePtr image = Image::fromBytes(sampleBytes("quadrants.jpg"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->rect(), (Rectangle{0, 0, 8, 6}));
    EXPECT_FALSE(image->transparent());
    // JPEG is lossy, so each colour channel may be up to 12 away from the pure colour. Alpha must
    // be exactly 255, since JPEG carries none.
    constexpr int TOLERANCE = 12;
    for (const Quadrant& quadrant : QUADRANTS) {
        for (int y = quadrant.top; y < quadrant.top + 3; ++y) {
            for (int x = quadrant.left; x < quadrant.left + 4; ++x) {
                const Pixel pixel = pixelAt(*image, x, y);
                for (std::size_t channel = 0; channel < 3; ++channel) {
                    EXPECT_NEAR(pixel[channel], quadrant.jpeg[channel], TOLERANCE) << "at " << x << "," << y;
                }
                EXPECT_EQ(pixel[3], 255);
            }
        }
    }
}

TEST(ImageTest, TransparencyFollowsTheFileFormat) {
    struct Case {
        const char* file;
        bool transparent;
        Pixel secondPixel;
    };
    // opaque.png is RGB without alpha (red, blue); palette.png is indexed with one transparent entry;
    // minimal.png is all red with nothing but its four required chunks (its decoder reads past the end).
    const std::array<Case, 3> cases{{
        {"opaque.png", false, {0, 0, 255, 255}},
        {"palette.png", true, {0, 0, 0, 0}},
        {"minimal.png", false, {255, 0, 0, 255}},
    }};
    // Every case starts with a red pixel. The second pixel tells the files apart: blue in
    // opaque.png, fully transparent black from the palette's transparent entry, and red again in
    // minimal.png.
    for (const Case& test : cases) {
        const ImagePtr image = Image::fromFile(dataPath(test.file));
        ASSERT_NE(image, nullptr) << test.file;
        EXPECT_EQ(image->transparent(), test.transparent) << test.file;
        EXPECT_EQ(pixelAt(*image, 0, 0), (Pixel{255, 0, 0, 255})) << test.file;
        EXPECT_EQ(pixelAt(*image, 1, 0), test.secondPixel) << test.file;
    }
}

TEST(ImageTest, DamagedOrUnsupportedBytesGiveNull) {
    // Full lengths of the two samples, used to cut them at fractions of their size.
    const std::size_t pngLength = sampleBytes("quadrants.png")->length();
    const std::size_t jpegLength = sampleBytes("quadrants.jpg")->length();
    struct Case {
        const char* label;
        utils::BytesPtr bytes;
    };
    const std::vector<Case> cases{
        {"null", nullptr},
        {"empty", utils::Bytes::create()},
        {"garbage", utils::Bytes::ofString(std::string(300, '\x5a'))},
        {"PNG signature only", sampleBytes("quadrants.png", 8)},
        // Cut inside an ancillary chunk: the decoder once looped for ever on this.
        {"PNG cut in a header chunk", sampleBytes("quadrants.png", 80)},
        {"PNG cut in the pixel data", sampleBytes("quadrants.png", pngLength / 2)},
        {"JPEG cut in its header", sampleBytes("quadrants.jpg", 40)},
        {"JPEG cut in its scan", sampleBytes("quadrants.jpg", jpegLength * 3 / 4)},
        {"JPEG without its end marker", sampleBytes("quadrants.jpg", jpegLength - 2)},
        {"BMP, a format not taken", sampleBytes("red.bmp")},
    };
    // Every case, a null pointer included, must give null.
    for (const Case& test : cases) {
        EXPECT_EQ(Image::fromBytes(test.bytes), nullptr) << test.label;
    }
    // A PNG that lacks only its end chunk still holds every pixel, and decodes.
    const ImagePtr withoutEnd = Image::fromBytes(sampleBytes("quadrants.png", pngLength - 12));
    ASSERT_NE(withoutEnd, nullptr);
    EXPECT_EQ(pixelAt(*withoutEnd, 0, 0), pixelAt(*Image::fromBytes(sampleBytes("quadrants.png")), 0, 0));
    // The same garbage with a PNG signature in front.
    auto disguised = sampleBytes("quadrants.png", 16);
    // Sixteen real PNG bytes come first, then 200 bytes of the same filler as the garbage case, so
    // a valid signature alone does not make the bytes decodable.
    disguised->data().insert(disguised->data().end(), 200, 0x5a);
    EXPECT_EQ(Image::fromBytes(disguised), nullptr);
}

TEST(ImageTest, MissingFileGivesNull) {
    EXPECT_EQ(Image::fromFile(dataPath("no-such-image.png")), nullptr);
}

// A 3x2 image whose pixel at (x, y) holds R = 10x + y, G = 100 + 10x + y, B = 200, A = 50.
ImagePtr numberedImage(bool transparent) {
    // Every byte is set below, so the buffer's starting contents do not matter. For example, pixel
    // (1, 1) is {11, 111, 200, 50}.
    auto buffer = ImageBuffer::create(3, 2);
    buffer->transparent = transparent;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const std::size_t at = buffer->offset(x, y);
            buffer->data[at] = static_cast<std::uint8_t>(10 * x + y);
            buffer->data[at + 1] = static_cast<std::uint8_t>(100 + 10 * x + y);
            buffer->data[at + 2] = 200;
            buffer->data[at + 3] = 50;
        }
    }
    return Image::create(buffer);
}

TEST(ImageTest, CopyChannelMovesOneChannelAtItsPlace) {
    const ImagePtr mask = numberedImage(false);
    // The expectations below show that a fresh 3x2 buffer reads as all zeros. It is made
    // transparent so that its alpha channel can be written.
    const ImagePtr image = Image::create(ImageBuffer::create(3, 2));
    image->setTransparent(true);
    image->copyChannel(*mask, mask->rect(), {0, 0}, ImageChannel::RED, ImageChannel::ALPHA);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // The mask's red, 10x + y, lands in alpha at the same place: (2, 1) gets 21, and the
            // other channels stay 0.
            EXPECT_EQ(pixelAt(*image, x, y), (Pixel{0, 0, 0, 10 * x + y})) << "at " << x << "," << y;
        }
    }
}

TEST(ImageTest, CopyChannelClipsBothAreas) {
    const ImagePtr source = numberedImage(false);
    const ImagePtr image = Image::create(ImageBuffer::create(3, 2));
    // The rectangle reaches past the source on the left; the destination point pushes the copy
    // past the destination's right edge. Only source column 0 lands, at destination column 2.
    image->copyChannel(*source, {-1, 0, 3, 5}, {1, 0}, ImageChannel::GREEN, ImageChannel::BLUE);
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(pixelAt(*image, 2, y), (Pixel{0, 0, 100 + y, 0}));
        EXPECT_EQ(pixelAt(*image, 0, y), (Pixel{0, 0, 0, 0}));
        EXPECT_EQ(pixelAt(*image, 1, y), (Pixel{0, 0, 0, 0}));
    }
}

TEST(ImageTest, CopyChannelWritesAlphaOnlyIntoTransparentImages) {
    const ImagePtr source = numberedImage(false);
    const ImagePtr image = numberedImage(false);
    image->copyChannel(*source, source->rect(), {0, 0}, ImageChannel::BLUE, ImageChannel::ALPHA);
    // The image is not transparent, so the copy into alpha is skipped and alpha keeps its 50.
    EXPECT_EQ(pixelAt(*image, 1, 1), (Pixel{11, 111, 200, 50}));
    image->setTransparent(true);
    image->copyChannel(*source, source->rect(), {0, 0}, ImageChannel::BLUE, ImageChannel::ALPHA);
    // Once the image is transparent, alpha takes the source's blue, 200.
    EXPECT_EQ(pixelAt(*image, 1, 1), (Pixel{11, 111, 200, 200}));
}

TEST(ImageTest, CopyChannelWithinOneImageReadsTheOriginalPixels) {
    const ImagePtr image = numberedImage(false);
    // Shifting the red channel right by one: each pixel takes its left neighbour's original red.
    image->copyChannel(*image, image->rect(), {1, 0}, ImageChannel::RED, ImageChannel::RED);
    // Column 0 has nothing to its left, so it keeps its own red, 1.
    EXPECT_EQ(pixelAt(*image, 0, 1)[0], 1);
    EXPECT_EQ(pixelAt(*image, 1, 1)[0], 1);
    // Had the copy read pixels it had already written, column 2 would get column 1's new red, 1,
    // instead of the original 11.
    EXPECT_EQ(pixelAt(*image, 2, 1)[0], 11);
}

TEST(ImageTest, CopyChannelWithoutPixelsDoesNothing) {
    // An image made without a buffer has an empty rectangle and is not transparent. Used as source
    // or as destination, it leaves both images as they were.
    const ImagePtr empty = Image::create(nullptr);
    const ImagePtr image = numberedImage(true);
    image->copyChannel(*empty, {0, 0, 3, 2}, {0, 0}, ImageChannel::RED, ImageChannel::ALPHA);
    empty->copyChannel(*image, image->rect(), {0, 0}, ImageChannel::RED, ImageChannel::ALPHA);
    // Pixel (2, 1) keeps its numbered values 21, 121, 200 and 50, so nothing came from the empty
    // source.
    EXPECT_EQ(pixelAt(*image, 2, 1), (Pixel{21, 121, 200, 50}));
    EXPECT_EQ(empty->rect(), (Rectangle{0, 0, 0, 0}));
    EXPECT_FALSE(empty->transparent());
}

TEST(ImageTest, LoadFromFileDecodesWithByteProgress) {
    const std::string path = dataPath("quadrants.png");
    const auto future = Image::loadFromFile(path);
    std::vector<std::int64_t> loaded;
    std::int64_t total = 0;
    // Each report gives the bytes read so far and the file's size. The last report must equal the
    // size of the file on disk.
    future.onProgress([&](std::int64_t bytes, std::int64_t size) {
        loaded.push_back(bytes);
        total = size;
    });
    ASSERT_TRUE(waitFor(future));
    ASSERT_TRUE(future.isComplete()) << toText(future.error());
    // Pixel (4, 3) lies in the white quadrant with alpha 0, which checks that the loaded PNG keeps
    // its alpha.
    EXPECT_EQ(pixelAt(*future.value(), 4, 3), (Pixel{255, 255, 255, 0}));
    const auto size = static_cast<std::int64_t>(utils::Bytes::fromFile(path)->length());
    ASSERT_FALSE(loaded.empty());
    EXPECT_EQ(loaded.back(), size);
    EXPECT_EQ(total, size);
}

TEST(ImageTest, LoadFailuresNameTheirCause) {
    test_support::TemporaryDirectory directory;
    const std::string missing = dataPath("no-such-image.png");
    // This file opens but does not decode, so its error must differ from that of a missing file.
    const std::string damaged = directory.write("damaged.png", std::string("\x89PNG\r\n\x1a\n", 8) + "junk");
    struct Case {
        app::Future<ImagePtr> future;
        std::string error;
    };
    // For files, failing to open and failing to decode are told apart, and both messages name the
    // path. From bytes, junk and a null pointer give the same text.
    const std::array<Case, 4> cases{{
        {Image::loadFromFile(missing), "Cannot open file " + missing},
        {Image::loadFromFile(damaged), "Cannot decode image " + damaged},
        {Image::loadFromBytes(utils::Bytes::ofString("junk")), "Cannot decode image from bytes"},
        {Image::loadFromBytes(nullptr), "Cannot decode image from bytes"},
    }};
    for (const Case& test : cases) {
        ASSERT_TRUE(waitFor(test.future));
        EXPECT_TRUE(test.future.isError());
        EXPECT_EQ(toText(test.future.error()), test.error);
    }
}

TEST(ImageTest, LoadFromBytesCompletesOnTheMainQueue) {
    const auto future = Image::loadFromBytes(sampleBytes("quadrants.jpg"));
    // The future is not finished when loadFromBytes returns, even though the bytes are already in
    // hand. The result arrives only later, after waiting.
    EXPECT_FALSE(future.isFinished());
    ASSERT_TRUE(waitFor(future));
    ASSERT_TRUE(future.isComplete());
    EXPECT_EQ(future.value()->width(), 8);
}

}  // namespace
}  // namespace core::graphics
