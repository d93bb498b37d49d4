#include "kit/view/display/BitmapData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kit/core/Error.h"
#include "kit/core/graphics/Image.h"

namespace view::display {
namespace {

std::uint32_t storedPixel(const BitmapData& bitmapData, int x, int y) {
    return bitmapData.pixels().row(y)[x];
}

int channel(std::uint32_t argb, int shift) {
    return int((argb >> shift) & 0xFF);
}

TEST(BitmapDataTest, CreateFillsWithTheColourAndKeepsItPremultiplied) {
    auto transparent = BitmapData::create(3, 2, Transparency::Transparent, 0x80FF0000);
    EXPECT_EQ(transparent->width(), 3);
    EXPECT_EQ(transparent->height(), 2);
    EXPECT_TRUE(transparent->transparent());
    EXPECT_EQ(transparent->getPixel32(2, 1), 0x80FF0000u);
    EXPECT_EQ(storedPixel(*transparent, 2, 1), 0x80800000u);

    auto opaque = BitmapData::create(2, 2, Transparency::Opaque, 0x00123456);
    EXPECT_FALSE(opaque->transparent());
    EXPECT_EQ(opaque->getPixel32(0, 0), 0xFF123456u) << "opaque data drops the alpha given";

    EXPECT_EQ(BitmapData::create(2, 2)->getPixel32(1, 1), 0xFFFFFFFFu) << "default fill is opaque white";
    EXPECT_EQ(transparent->getPixel32(3, 0), 0u) << "outside reads 0";
}

TEST(BitmapDataTest, PremultiplicationRoundTripKeepsColoursWithinRounding) {
    const std::uint32_t alphas[] = {255, 200, 128, 64, 16};
    const std::uint32_t colours[] = {0xFF8040, 0x123456, 0xFFFFFF, 0x010203};
    auto bitmapData = BitmapData::create(1, 1);
    for (std::uint32_t alpha : alphas) {
        for (std::uint32_t colour : colours) {
            const std::uint32_t argb = (alpha << 24) | colour;
            bitmapData->setPixel32(0, 0, argb);
            const std::uint32_t back = bitmapData->getPixel32(0, 0);
            // Premultiplying keeps about alpha levels per channel, so the error grows as alpha shrinks.
            const int tolerance = alpha == 255 ? 0 : int(255 / alpha / 2 + 1);
            EXPECT_EQ(back >> 24, alpha);
            for (int shift : {16, 8, 0}) {
                EXPECT_LE(std::abs(channel(back, shift) - channel(argb, shift)), tolerance)
                    << std::hex << argb << " read back as " << back;
            }
        }
    }
    bitmapData->setPixel32(0, 0, 0x00FF0000);
    EXPECT_EQ(bitmapData->getPixel32(0, 0), 0u) << "a fully transparent pixel keeps no colour";
}

TEST(BitmapDataTest, FillRectIsClippedAndCountsAsAChange) {
    auto bitmapData = BitmapData::create(4, 4, Transparency::Transparent, 0);
    const auto before = bitmapData->changeCount();
    bitmapData->fillRect({2, -5, 10, 6}, 0xFF00FF00);
    EXPECT_GT(bitmapData->changeCount(), before);
    EXPECT_EQ(bitmapData->getPixel32(2, 0), 0xFF00FF00u);
    EXPECT_EQ(bitmapData->getPixel32(3, 0), 0xFF00FF00u);
    EXPECT_EQ(bitmapData->getPixel32(1, 0), 0u);
    EXPECT_EQ(bitmapData->getPixel32(2, 1), 0u);

    bitmapData->setPixel32(-1, 0, 0xFFFFFFFF);  // ignored
    bitmapData->setPixel32(0, 3, 0xFFFFFFFF);
    EXPECT_EQ(bitmapData->getPixel32(0, 3), 0xFFFFFFFFu);
}

TEST(BitmapDataTest, ClonesSharePixelsUntilEitherIsWrittenTo) {
    struct Case {
        const char* name;
        void (*write)(BitmapData& bitmapData);
    };
    const Case cases[] = {
        {"setPixel32", [](BitmapData& bitmapData) { bitmapData.setPixel32(1, 1, 0xFF0000FF); }},
        {"fillRect", [](BitmapData& bitmapData) { bitmapData.fillRect({0, 0, 2, 2}, 0xFF0000FF); }},
    };
    for (const Case& testCase : cases) {
        for (const bool writeToClone : {false, true}) {
            SCOPED_TRACE(std::string(testCase.name) + (writeToClone ? " on the clone" : " on the original"));
            auto original = BitmapData::create(3, 3, Transparency::Opaque, 0xFF00FF00);
            auto clone = original->clone();
            EXPECT_EQ(clone->sharedPixels(), original->sharedPixels());
            EXPECT_FALSE(clone->transparent());

            BitmapData& written = writeToClone ? *clone : *original;
            const BitmapData& untouched = writeToClone ? *original : *clone;
            const auto changesBefore = untouched.changeCount();
            testCase.write(written);
            EXPECT_NE(clone->sharedPixels(), original->sharedPixels());
            EXPECT_EQ(written.getPixel32(1, 1), 0xFF0000FFu);
            EXPECT_EQ(untouched.getPixel32(1, 1), 0xFF00FF00u);
            EXPECT_EQ(untouched.changeCount(), changesBefore);
        }
    }
}

TEST(BitmapDataTest, WritesWithoutSharingStayInPlaceAndCountAsChanges) {
    auto bitmapData = BitmapData::create(2, 2);
    const BitmapPixels* pixels = &bitmapData->pixels();
    const auto version = pixels->version();
    bitmapData->setPixel32(0, 0, 0xFF000000);
    EXPECT_EQ(&bitmapData->pixels(), pixels) << "no copy without a clone";
    EXPECT_GT(bitmapData->pixels().version(), version) << "so that views of the pixels know to refresh";
}

core::graphics::ImagePtr imageOfOnePixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha,
                                         bool premultiplied, bool transparent) {
    auto buffer = core::graphics::ImageBuffer::create(2, 1);
    buffer->data = {red, green, blue, alpha, 0, 0, 0, 0};
    buffer->premultiplied = premultiplied;
    buffer->transparent = transparent;
    return core::graphics::Image::create(buffer);
}

TEST(BitmapDataTest, FromImagePremultipliesOnlyWhatIsNotPremultipliedYet) {
    struct Case {
        const char* name;
        core::graphics::ImagePtr image;
        std::uint32_t stored;
    };
    const Case cases[] = {
        {"straight colour is premultiplied once", imageOfOnePixel(255, 64, 0, 128, false, true), 0x80802000u},
        {"premultiplied colour is taken as it stands", imageOfOnePixel(128, 32, 0, 128, true, true), 0x80802000u},
        {"an opaque image ignores its alpha bytes", imageOfOnePixel(255, 64, 0, 0, false, false), 0xFFFF4000u},
    };
    for (const Case& testCase : cases) {
        auto bitmapData = BitmapData::fromImage(testCase.image);
        ASSERT_NE(bitmapData, nullptr) << testCase.name;
        EXPECT_EQ(bitmapData->width(), 2);
        EXPECT_EQ(bitmapData->height(), 1);
        EXPECT_EQ(storedPixel(*bitmapData, 0, 0), testCase.stored) << testCase.name;
        EXPECT_EQ(storedPixel(*bitmapData, 1, 0), testCase.image->transparent() ? 0u : 0xFF000000u) << testCase.name;
    }
}

TEST(BitmapDataTest, FromImageOfNothingIsNull) {
    EXPECT_EQ(BitmapData::fromImage(nullptr), nullptr);
    EXPECT_EQ(BitmapData::fromImage(core::graphics::Image::create(nullptr)), nullptr);
    EXPECT_EQ(BitmapData::fromImage(core::graphics::Image::create(core::graphics::ImageBuffer::create(0, 0))), nullptr);
}

// Sizes cairo cannot hold as an image surface: no bitmap data is made and no pixel is written.
TEST(BitmapDataTest, SizesWithoutASurfaceGiveNoBitmapData) {
    EXPECT_EQ(BitmapData::fromImage(core::graphics::Image::create(core::graphics::ImageBuffer::create(40000, 1))),
              nullptr);
    try {
        BitmapData::create(1, 40000);
        ADD_FAILURE() << "no error";
    } catch (const core::Error& error) {
        EXPECT_EQ(error.text(),
                  "Cannot make bitmap data of 1x40000 pixels: invalid value (typically too big) for the "
                  "size of the input (surface, pattern, etc.)");
    }
}

}  // namespace
}  // namespace view::display
