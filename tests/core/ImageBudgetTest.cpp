/*
 * Checks the image size budget. readImageSize takes the declared width and height from a PNG or
 * JPEG header without decoding, and withinImageBudget allows at most 100,000,000 pixels and 32767
 * pixels a side. Image::fromBytes refuses oversized images with one warning on standard output.
 * withPngSize and withJpegSize give the small 8x6 samples a different declared size, so huge sizes
 * are tested without huge files.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/core/graphics/Image.h"
#include "kit/core/graphics/ImageHeader.h"
#include "tests/support/ImageHeaders.h"
#include "tests/support/TestData.h"

namespace core::graphics {
namespace {

using test_support::sampleBytes;
using test_support::withJpegSize;
using test_support::withPngSize;

// Copies a sample's bytes into a plain vector, so a test can change them before passing them on.
std::vector<std::uint8_t> sample(const std::string& name) {
    return sampleBytes(name)->data();
}

TEST(ImageBudget, HeaderSizeIsReadWithoutDecoding) {
    struct Case {
        const char* label;
        std::vector<std::uint8_t> bytes;
        std::uint32_t width;
        std::uint32_t height;
    };
    // The 2^32-1 case shows that the PNG width comes back as the full unsigned 32-bit value.
    const std::vector<Case> cases{
        {"PNG", sample("quadrants.png"), 8, 6},
        {"JPEG", sample("quadrants.jpg"), 8, 6},
        {"PNG declaring 60000x60000", withPngSize(sample("quadrants.png"), 60000, 60000), 60000, 60000},
        {"PNG declaring 2^32-1 wide", withPngSize(sample("quadrants.png"), 0xFFFFFFFF, 1), 0xFFFFFFFF, 1},
        {"JPEG declaring 65535x40000", withJpegSize(sample("quadrants.jpg"), 65535, 40000), 65535, 40000},
    };
    for (const Case& test : cases) {
        const auto size = readImageSize(test.bytes);
        ASSERT_TRUE(size.has_value()) << test.label;
        EXPECT_EQ(size->width, test.width) << test.label;
        EXPECT_EQ(size->height, test.height) << test.label;
    }
    // No header chunk or frame header: nothing a decoder would accept either.
    std::vector<std::uint8_t> pngWithoutHeader = sample("quadrants.png");
    // Changing this one byte means the header chunk is no longer found, so no size can be read.
    pngWithoutHeader[12] = 'X';
    const std::vector<std::uint8_t> jpegSignatureOnly{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10};
    const std::vector<std::uint8_t> jpegScanBeforeFrame{0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x08, 0, 0, 0, 0, 0, 0};
    // An empty input must also give no size.
    for (const auto& bytes : {pngWithoutHeader, jpegSignatureOnly, jpegScanBeforeFrame, std::vector<std::uint8_t>{}}) {
        EXPECT_FALSE(readImageSize(bytes).has_value());
    }
}

TEST(ImageBudget, LimitsArePixelCountAndSide) {
    // 10000x10000 is exactly 100,000,000 pixels and passes; 10000x10001 is 100,010,000 and fails.
    EXPECT_TRUE(withinImageBudget({10000, 10000}));
    EXPECT_FALSE(withinImageBudget({10000, 10001}));
    // 32767x3051 is 99,972,117 pixels: the widest allowed side still fits under the count.
    EXPECT_TRUE(withinImageBudget({32767, 3051}));
    // One pixel past the side limit fails, however few pixels the image has in all.
    EXPECT_FALSE(withinImageBudget({32768, 1}));
    EXPECT_FALSE(withinImageBudget({1, 32768}));
    // Both sides break the side limit, whatever their product comes to.
    EXPECT_FALSE(withinImageBudget({0xFFFFFFFF, 0xFFFFFFFF}));
}

// Images over the budget are refused like undecodable ones, before the decoder allocates anything,
// with one warning that names the file and its declared size.
TEST(ImageBudget, OversizedImagesAreRefusedWithOneWarning) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::string size;
    };
    const std::vector<Case> cases{
        {withPngSize(sample("quadrants.png"), 40000, 1), "40000x1"},
        {withPngSize(sample("quadrants.png"), 1, 40000), "1x40000"},
        {withPngSize(sample("quadrants.png"), 20000, 20000), "20000x20000"},
        {withPngSize(sample("quadrants.png"), 60000, 60000), "60000x60000"},
        {withJpegSize(sample("quadrants.jpg"), 60000, 60000), "60000x60000"},
        {withJpegSize(sample("quadrants.jpg"), 40000, 2), "40000x2"},
    };
    for (const Case& test : cases) {
        testing::internal::CaptureStdout();
        // The name given here is the one the warning quotes, whatever format the bytes are in.
        const ImagePtr image = Image::fromBytes(utils::Bytes::create(test.bytes), "images/big.png");
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(image, nullptr) << test.size;
        // 40000x1, 1x40000 and 40000x2 break the side limit, and 20000x20000 = 400,000,000 pixels
        // breaks the count. Every case gives the same message form.
        EXPECT_EQ(output, "[core.graphics.Image] WARNING: Image images/big.png is " + test.size +
                              " pixels, over the limit of 100 megapixels and 32767 pixels a side; it is not "
                              "decoded\n");
    }
}

// At the side limit the decoder is reached (and fails here on pixel data made for 8x6), without a
// warning; images within the budget decode as before.
TEST(ImageBudget, ImagesWithinTheBudgetReachTheDecoder) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(Image::fromBytes(utils::Bytes::create(withPngSize(sample("quadrants.png"), 32767, 1))), nullptr);
    const ImagePtr png = Image::fromBytes(sampleBytes("quadrants.png"));
    const ImagePtr jpeg = Image::fromBytes(sampleBytes("quadrants.jpg"));
    // The capture covers all three calls: neither the failed decode at the side limit nor the good
    // decodes print anything.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_NE(png, nullptr);
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(png->width(), 8);
    EXPECT_EQ(jpeg->height(), 6);
}

}  // namespace
}  // namespace core::graphics
