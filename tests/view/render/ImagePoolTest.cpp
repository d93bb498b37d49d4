// Images over pooled memory: clear where asked, memory used again only once cairo has let go of the
// image that held it, and memory kept within its limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>

#include "kit/view/render/ImagePool.h"
#include "kit/view/render/PixelPlane.h"

namespace view::render {
namespace {

using Uncleared = ImagePool::UnclearedPixels;

constexpr std::size_t MIB = std::size_t{1} << 20;

const unsigned char* dataOf(const SurfaceHandle& image) {
    return cairo_image_surface_get_data(image.get());
}

// Every byte of the image, marked and dirtied as cairo's own drawing would leave it.
void fill(cairo_surface_t* image, std::uint8_t value) {
    // Each row gets width × channels bytes rather than the stride, so any padding after a row's
    // pixels is left as it was; the mark_dirty call tells cairo its pixels were changed outside
    // its own drawing.
    const PixelPlane plane = pixelPlane(image);
    for (int y = 0; y < plane.height; ++y) std::fill_n(plane.row(y), plane.width * plane.channels, value);
    cairo_surface_mark_dirty(image);
}

TEST(ImagePoolTest, PixelsAreClearInsideTheRectangleAskedForAndAsLeftOrPoisonedOutside) {
    struct Case {
        const char* name;
        cairo_format_t format;
        PixelRectangle cleared;
        PixelRectangle expected;  // the part that must read 0, cut to the 13 x 9 image
    };
    const Case cases[] = {
        {"whole", CAIRO_FORMAT_ARGB32, {0, 0, 13, 9}, {0, 0, 13, 9}},
        {"band of rows", CAIRO_FORMAT_ARGB32, {0, 3, 13, 4}, {0, 3, 13, 4}},
        {"inner rectangle", CAIRO_FORMAT_ARGB32, {2, 1, 5, 6}, {2, 1, 5, 6}},
        {"reaching past the image", CAIRO_FORMAT_ARGB32, {-4, 5, 30, 30}, {0, 5, 13, 4}},
        {"nothing", CAIRO_FORMAT_ARGB32, {}, {}},
        {"coverage, inner rectangle", CAIRO_FORMAT_A8, {3, 2, 7, 3}, {3, 2, 7, 3}},
        {"coverage, whole", CAIRO_FORMAT_A8, {0, 0, 13, 9}, {0, 0, 13, 9}},
    };
    // Left as they were, the pixels outside are those of the image that used the memory before.
    const std::pair<Uncleared, std::uint8_t> ways[] = {{Uncleared::AsLeft, 0x77},
                                                       {Uncleared::Poisoned, ImagePool::POISON}};
    for (const auto& [uncleared, outside] : ways) {
        ImagePool images({}, uncleared);
        for (const Case& testCase : cases) {
            SCOPED_TRACE(std::string(testCase.name) + (uncleared == Uncleared::Poisoned ? ", poisoned" : ""));
            // The handle is a temporary, dropped at the end of this statement, so its 0x77 memory
            // is idle when the next image of the same format and size is asked for, and that image
            // may take it.
            fill(images.image(testCase.format, 13, 9, {}).get(), 0x77);
            const SurfaceHandle image = images.image(testCase.format, 13, 9, testCase.cleared);
            ASSERT_EQ(cairo_surface_status(image.get()), CAIRO_STATUS_SUCCESS);
            ASSERT_EQ(cairo_image_surface_get_format(image.get()), testCase.format);
            const PixelPlane plane = pixelPlane(image.get());
            ASSERT_EQ(plane.width, 13);
            ASSERT_EQ(plane.height, 9);
            for (int y = 0; y < plane.height; ++y) {
                for (int x = 0; x < plane.width; ++x) {
                    // A pixel must read 0 when its 1 × 1 rectangle meets the expected part; for
                    // "reaching past the image", {-4, 5, 30, 30} cut to 13 × 9 is {0, 5, 13, 4},
                    // so rows 5 to 8 are clear in every column.
                    const bool clear = !isEmpty(intersection(testCase.expected, {x, y, 1, 1}));
                    for (int channel = 0; channel < plane.channels; ++channel) {
                        // Every byte of the pixel is checked: four for ARGB32, one for A8
                        // coverage.
                        ASSERT_EQ(plane.row(y)[x * plane.channels + channel], clear ? 0 : outside)
                            << "pixel " << x << ", " << y;
                    }
                }
            }
        }
    }
}

TEST(ImagePoolTest, MemoryIsUsedAgainOnlyOnceCairoHoldsNoReferenceToTheImage) {
    ImagePool images;
    SurfaceHandle first = images.image(CAIRO_FORMAT_ARGB32, 64, 32, {});
    const unsigned char* memory = dataOf(first);
    // A context painting from the image keeps it after the handle is gone.
    const SurfaceHandle target{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8)};
    ContextHandle context{cairo_create(target.get())};
    cairo_set_source_surface(context.get(), first.get(), 0, 0);
    first.reset();
    // While the context still holds the first image, its memory must not be handed out again, and
    // no bytes count as idle.
    const SurfaceHandle whileHeld = images.image(CAIRO_FORMAT_ARGB32, 64, 32, {});
    EXPECT_NE(dataOf(whileHeld), memory);
    EXPECT_EQ(images.idleBytes(), 0u);

    context.reset();
    // Once the context is gone, the first image's 64 × 32 × 4 = 8192 bytes are back in the pool.
    EXPECT_GE(images.idleBytes(), 64u * 32 * 4);
    // An image of about the same size, or one somewhat smaller, takes the memory let go.
    const SurfaceHandle again = images.image(CAIRO_FORMAT_ARGB32, 63, 31, {});
    // The same address shows the 63 × 31 image took the 64 × 32 image's memory.
    EXPECT_EQ(dataOf(again), memory);
    EXPECT_EQ(images.idleBytes(), 0u);
}

TEST(ImagePoolTest, MemoryFarLargerThanAnImageNeedsIsLeftForLargerImages) {
    ImagePool images;
    // The 1024 × 1024 image (4 MiB) is a temporary, so its memory is idle once this statement
    // ends.
    const unsigned char* large = dataOf(images.image(CAIRO_FORMAT_ARGB32, 1024, 1024, {}));
    const SurfaceHandle small = images.image(CAIRO_FORMAT_ARGB32, 300, 300, {});
    // A 300 × 300 image needs 360,000 bytes, under a tenth of the idle block, and is given other
    // memory.
    EXPECT_NE(dataOf(small), large);
    const SurfaceHandle largeAgain = images.image(CAIRO_FORMAT_ARGB32, 1000, 1000, {});
    // 1000 × 1000 × 4 = 4,000,000 bytes fits within the 4 MiB block, which is used again.
    EXPECT_EQ(dataOf(largeAgain), large);
}

TEST(ImagePoolTest, IdleMemoryStaysWithinItsBytesAndGoesWhenUnwantedForTheFramesGiven) {
    // At most 3 MiB may lie idle, and idle memory unwanted for the given number of frames is let
    // go.
    ImagePool images({.idleBytes = 3 * MIB, .idleFrames = 2});
    {
        // Four images of a MiB each, alive together, then all let go.
        SurfaceHandle held[4];
        for (SurfaceHandle& image : held) image = images.image(CAIRO_FORMAT_ARGB32, 512, 512, {});
        EXPECT_GE(images.leasedBytes(), 4 * MIB);
    }
    EXPECT_EQ(images.leasedBytes(), 0u);
    // Four MiB are let go together, but only up to the 3 MiB limit stays idle.
    EXPECT_GT(images.idleBytes(), 2 * MIB);
    EXPECT_LE(images.idleBytes(), 3 * MIB);

    // Memory wanted in a frame counts from that frame on.
    images.endFrame();
    // One MiB is taken and given back at once, which marks it as wanted in this frame.
    images.image(CAIRO_FORMAT_ARGB32, 512, 512, {});
    images.endFrame();
    images.endFrame();
    // The blocks last wanted before the end at 620 are gone by now; only the MiB taken at 621 is
    // left, and one more frame end lets it go too.
    EXPECT_EQ(images.idleBytes(), 1 * MIB);
    images.endFrame();
    EXPECT_EQ(images.idleBytes(), 0u);
}

TEST(ImagePoolTest, ImagesOutliveTheirPoolAndMayBeDroppedOnAnotherThread) {
    SurfaceHandle image;
    {
        ImagePool images;
        image = images.image(CAIRO_FORMAT_ARGB32, 40, 30, {0, 0, 40, 30});
    }
    fill(image.get(), 0x12);
    // The last byte of the last pixel in the last row reads the filled value, so the pixels stayed
    // writable after the pool was destroyed.
    EXPECT_EQ(pixelPlane(image.get()).row(29)[4 * 39 + 3], 0x12);

    ImagePool images;
    SurfaceHandle other = images.image(CAIRO_FORMAT_A8, 40, 30, {});
    // The handle is moved into the thread and reset there; after the join, its memory must show as
    // idle in the pool and no longer as leased.
    std::thread([dropped = std::move(other)]() mutable { dropped.reset(); }).join();
    EXPECT_EQ(images.leasedBytes(), 0u);
    EXPECT_GT(images.idleBytes(), 0u);
}

TEST(ImagePoolTest, SizesWithoutPooledMemoryGiveCairosOwnImages) {
    ImagePool images;
    struct Case {
        const char* name;
        cairo_format_t format;
        int width;
        int height;
        cairo_status_t status;
    };
    const Case cases[] = {
        {"no pixels", CAIRO_FORMAT_ARGB32, 0, 20, CAIRO_STATUS_SUCCESS},
        {"negative", CAIRO_FORMAT_ARGB32, -1, 20, CAIRO_STATUS_INVALID_SIZE},
        {"too wide", CAIRO_FORMAT_ARGB32, 40000, 2, CAIRO_STATUS_INVALID_SIZE},
        {"too tall", CAIRO_FORMAT_A8, 2, 40000, CAIRO_STATUS_INVALID_SIZE},
        {"another format, cleared all over", CAIRO_FORMAT_RGB24, 5, 5, CAIRO_STATUS_SUCCESS},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const SurfaceHandle image = images.image(testCase.format, testCase.width, testCase.height, {});
        ASSERT_TRUE(image);
        EXPECT_EQ(cairo_surface_status(image.get()), testCase.status);
        // Failed images and an image with no columns have no pixels to check.
        if (testCase.status != CAIRO_STATUS_SUCCESS || testCase.width == 0) continue;
        const unsigned char* data = dataOf(image);
        // Bytes are counted by stride, padding included, and every one must be zero.
        const int bytes = cairo_image_surface_get_stride(image.get()) * testCase.height;
        EXPECT_TRUE(std::all_of(data, data + bytes, [](unsigned char byte) { return byte == 0; }));
    }
    // None of these images came from pooled memory, so nothing is counted as leased.
    EXPECT_EQ(images.leasedBytes(), 0u);
}

}  // namespace
}  // namespace view::render
