/*
 * Tests BitmapData in several ways. It stores pixels premultiplied behind straight getPixel32 and
 * setPixel32 values. It clips writes and counts them as changes. Clones share pixels
 * copy-on-write. It can also be made from a core::graphics::Image. Conversion can hand the image's
 * buffer over to the bitmap data, which gives it back when the image's buffer is read again.
 * Several tests follow pixels across that hand-over and restore.
 */
#include "kit/view/display/BitmapData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kit/core/Error.h"
#include "kit/core/graphics/Image.h"

namespace view::display {
namespace {

// Reads the stored, premultiplied word directly, without getPixel32's conversion back to straight
// colour.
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
    // Red 255 at alpha 128 is stored as 255 * 128 / 255 = 128 (0x80), yet it reads back as
    // straight 0xFF.
    EXPECT_EQ(transparent->getPixel32(2, 1), 0x80FF0000u);
    EXPECT_EQ(storedPixel(*transparent, 2, 1), 0x80800000u);

    auto opaque = BitmapData::create(2, 2, Transparency::Opaque, 0x00123456);
    EXPECT_FALSE(opaque->transparent());
    EXPECT_EQ(opaque->getPixel32(0, 0), 0xFF123456u) << "opaque data drops the alpha given";

    EXPECT_EQ(BitmapData::create(2, 2)->getPixel32(1, 1), 0xFFFFFFFFu) << "default fill is opaque white";
    // Column 3 is one past the width of 3.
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
            // Alpha must come back unchanged. With integer division the tolerance is 1 at alpha
            // 200 and 128, and 2 at 64. At 16 it is 8: 255 / 16 = 15, 15 / 2 = 7, plus 1.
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
    // As {x, y, width, height} this covers columns 2..11 and rows -5..0. Clipped to 4 x 4, only
    // columns 2 and 3 of row 0 remain, which the next four checks confirm.
    bitmapData->fillRect({2, -5, 10, 6}, 0xFF00FF00);
    EXPECT_GT(bitmapData->changeCount(), before);
    EXPECT_EQ(bitmapData->getPixel32(2, 0), 0xFF00FF00u);
    EXPECT_EQ(bitmapData->getPixel32(3, 0), 0xFF00FF00u);
    EXPECT_EQ(bitmapData->getPixel32(1, 0), 0u);
    EXPECT_EQ(bitmapData->getPixel32(2, 1), 0u);

    bitmapData->setPixel32(-1, 0, 0xFFFFFFFF);  // ignored
    // The bottom-left corner is in range and is written.
    bitmapData->setPixel32(0, 3, 0xFFFFFFFF);
    EXPECT_EQ(bitmapData->getPixel32(0, 3), 0xFFFFFFFFu);
}

// Each kind of write, on either side of a fresh clone, must first copy the shared pixels. Only the
// written side may change, and the untouched side's change count must stay where it was.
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
            // Right after clone() both use one pixel store.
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
    // Keeps the address to show that the write does not replace the pixel store.
    const BitmapPixels* pixels = &bitmapData->pixels();
    const auto version = pixels->version();
    bitmapData->setPixel32(0, 0, 0xFF000000);
    EXPECT_EQ(&bitmapData->pixels(), pixels) << "no copy without a clone";
    EXPECT_GT(bitmapData->pixels().version(), version) << "so that views of the pixels know to refresh";
}

// Builds a 2 x 1 image from RGBA bytes. The second pixel is all zero, which shows how alpha 0 is
// stored.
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
    // Straight 255, 64, 0 at alpha 128 premultiplies to 128, 32, 0. Those are the very bytes the
    // second case gives as already premultiplied. The opaque case keeps the colour and stores
    // alpha 0xFF.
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
        // The all-zero second pixel stores 0 when transparent and opaque black otherwise.
        EXPECT_EQ(storedPixel(*bitmapData, 1, 0), testCase.image->transparent() ? 0u : 0xFF000000u) << testCase.name;
    }
}

using Bytes = std::vector<std::uint8_t>;

// Reading the buffer is what makes a handed-over image take its pixels back, as the test below
// checks after calling this.
const Bytes& bytesOf(const core::graphics::Image& image) {
    return image.buffer()->data;
}

// Bitmap data converted with the image's own alpha stands for the image's pixels: the image lets
// its buffer go and gives the same form back when read again.
TEST(BitmapDataTest, FromImageTakesOverThePixelsAndTheImageReadsThemBack) {
    struct Case {
        const char* name;
        core::graphics::ImagePtr image;
        Bytes restored;
    };
    // Stored 128, 32, 0 at alpha 128 unpremultiplies to 255, then 63.75 rounded to 64, then 0: the
    // bytes given. The opaque image reports alpha 255 even for its all-zero pixel.
    const Case cases[] = {
        {"straight colour, back within rounding",
         imageOfOnePixel(255, 64, 0, 128, false, true),
         {255, 64, 0, 128, 0, 0, 0, 0}},
        {"a straight pixel of alpha 0 keeps no colour",
         imageOfOnePixel(200, 100, 50, 0, false, true),
         {0, 0, 0, 0, 0, 0, 0, 0}},
        {"premultiplied colour, the same bytes",
         imageOfOnePixel(128, 32, 0, 128, true, true),
         {128, 32, 0, 128, 0, 0, 0, 0}},
        {"an opaque image reads alpha 255",
         imageOfOnePixel(255, 64, 0, 0, false, false),
         {255, 64, 0, 255, 0, 0, 0, 255}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const core::graphics::ImagePtr& image = testCase.image;
        const bool premultiplied = image->buffer()->premultiplied;
        const bool transparent = image->transparent();
        const auto first = BitmapData::fromImage(image);
        ASSERT_NE(first, nullptr);
        // Converting with the image's own alpha hands the buffer over. Width, height and
        // transparency are still answered without taking it back.
        ASSERT_NE(image->handedOver(), nullptr);
        EXPECT_EQ(image->width(), 2);
        EXPECT_EQ(image->height(), 1);
        EXPECT_EQ(image->transparent(), transparent);
        // A second conversion reuses the handed-over pixels instead of converting again.
        const auto second = BitmapData::fromImage(image);
        EXPECT_EQ(second->sharedPixels(), first->sharedPixels()) << "converted once";
        EXPECT_EQ(second->transparent(), first->transparent());
        ASSERT_NE(image->handedOver(), nullptr) << "sizes and sharing read without restoring";

        // Reading the buffer rebuilds it from the bitmap pixels, which ends the hand-over.
        EXPECT_EQ(bytesOf(*image), testCase.restored);
        EXPECT_EQ(image->buffer()->premultiplied, premultiplied);
        EXPECT_EQ(image->transparent(), transparent);
        EXPECT_EQ(image->handedOver(), nullptr);
        EXPECT_EQ(BitmapData::fromImage(image)->pixels().row(0)[0], first->pixels().row(0)[0])
            << "the restored image converts to the same pixels";
    }
}

// Both bitmap data share the handed-over pixels. A write through one copies them first, so neither
// the other nor the restored image sees it.
TEST(BitmapDataTest, WritesAfterTheHandOverReachOnlyTheirOwnSide) {
    const core::graphics::ImagePtr image = imageOfOnePixel(255, 64, 0, 255, false, true);
    const auto first = BitmapData::fromImage(image);
    const auto second = BitmapData::fromImage(image);
    first->setPixel32(0, 0, 0xFF123456);
    EXPECT_EQ(second->getPixel32(0, 0), 0xFFFF4000u);
    EXPECT_EQ(BitmapData::fromImage(image)->getPixel32(0, 0), 0xFFFF4000u);
    EXPECT_EQ(bytesOf(*image), (Bytes{255, 64, 0, 255, 0, 0, 0, 0}));

    // A write into the restored image is the image's own; bitmap data made before keeps its pixels.
    image->buffer()->data[0] = 10;
    EXPECT_EQ(second->getPixel32(0, 0), 0xFFFF4000u);
    // The restored buffer is a fresh source: red byte 10 shows as 0x0A in the next conversion.
    EXPECT_EQ(BitmapData::fromImage(image)->getPixel32(0, 0), 0xFF0A4000u);
}

TEST(BitmapDataTest, AnImageKeepsItsBufferWhenItCannotHandItOver) {
    // Held elsewhere: writes through that holder must still reach the image.
    const core::graphics::ImagePtr held = imageOfOnePixel(255, 64, 0, 255, false, true);
    // This second holder of the buffer is what stops the hand-over.
    const core::graphics::ImageBufferPtr holder = held->buffer();
    const auto before = BitmapData::fromImage(held);
    EXPECT_EQ(held->handedOver(), nullptr);
    holder->data[0] = 10;
    EXPECT_EQ(BitmapData::fromImage(held)->getPixel32(0, 0), 0xFF0A4000u);
    EXPECT_EQ(before->getPixel32(0, 0), 0xFFFF4000u);

    // Converted without the image's alpha, the pixels could not give it back.
    const core::graphics::ImagePtr translucent = imageOfOnePixel(255, 64, 0, 128, false, true);
    // An opaque conversion drops alpha 128, so the buffer stays with the image.
    const auto opaque = BitmapData::fromImage(translucent, Transparency::Opaque);
    EXPECT_EQ(opaque->getPixel32(0, 0), 0xFFFF4000u);
    EXPECT_EQ(translucent->handedOver(), nullptr);
    const auto transparent = BitmapData::fromImage(translucent);
    EXPECT_EQ(transparent->getPixel32(0, 0), 0x80FF4000u);
    // Only the transparent conversion hands over, and its pixels are not the opaque ones.
    EXPECT_NE(transparent->sharedPixels(), opaque->sharedPixels());
    EXPECT_NE(translucent->handedOver(), nullptr);
    EXPECT_EQ(BitmapData::fromImage(translucent, Transparency::Opaque)->getPixel32(0, 0), 0xFFFF4000u)
        << "an opaque request of handed-over pixels converts the restored image";
}

// A null image, an image without a buffer and a 0 x 0 buffer all give null rather than empty
// bitmap data.
TEST(BitmapDataTest, FromImageOfNothingIsNull) {
    EXPECT_EQ(BitmapData::fromImage(nullptr), nullptr);
    EXPECT_EQ(BitmapData::fromImage(core::graphics::Image::create(nullptr)), nullptr);
    EXPECT_EQ(BitmapData::fromImage(core::graphics::Image::create(core::graphics::ImageBuffer::create(0, 0))), nullptr);
}

// Sizes cairo cannot hold as an image surface: no bitmap data is made and no pixel is written.
TEST(BitmapDataTest, SizesWithoutASurfaceGiveNoBitmapData) {
    // fromImage answers a size that is too large with null, while create throws core::Error naming
    // the size.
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
