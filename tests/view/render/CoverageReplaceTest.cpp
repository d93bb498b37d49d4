/*
 * Checks replaceThroughCoverage against cairo's SOURCE operator masked by an A8 coverage and
 * clipped to a region. randomImage places each image in frame pixels through its device offset.
 * copyOf snapshots an image so cairo's result can be drawn on the copy while the loop writes the
 * original. The refusal test expects false and untouched pixels.
 */
#include "kit/view/render/CoverageReplace.h"

#include <gtest/gtest.h>

#include <random>

#include "kit/view/render/CairoHandles.h"
#include "kit/view/render/PlacedPixels.h"
#include "tests/support/render/ImageComparison.h"

namespace view::render {
namespace {

// An image over `area` of frame pixels (placed there by its device offset) of random premultiplied
// pixels, or of random coverages with many empty and full ones.
SurfaceHandle randomImage(cairo_format_t format, const PixelRectangle& area, std::mt19937& random) {
    SurfaceHandle image{cairo_image_surface_create(format, area.width, area.height)};
    // A negative device offset maps image pixel (0, 0) to frame pixel (area.x, area.y); the target
    // below starts at (-3, 4).
    cairo_surface_set_device_offset(image.get(), -area.x, -area.y);
    const PlacedPixels pixels = placedPixels(image.get());
    for (int y = 0; y < area.height; ++y) {
        std::uint8_t* row = pixels.plane.row(y);
        for (int x = 0; x < area.width; ++x) {
            if (format == CAIRO_FORMAT_A8) {
                // A quarter of coverages are 0, a quarter 255 and the rest random, so both the
                // empty and full cases are well exercised.
                const unsigned pick = random() % 4;
                row[x] = pick == 0 ? 0 : pick == 1 ? 255 : static_cast<std::uint8_t>(random());
                continue;
            }
            // Each colour channel is drawn from 0 to alpha, keeping the pixel validly
            // premultiplied; a quarter of pixels are opaque.
            const unsigned alpha = random() % 4 == 0 ? 255 : random() % 256;
            std::uint8_t* pixel = row + 4 * x;
            for (int channel = 0; channel < 3; ++channel)
                pixel[channel] = static_cast<std::uint8_t>(random() % (alpha + 1));
            // On little-endian hosts cairo keeps the alpha of a native ARGB32 word in byte 3.
            pixel[3] = static_cast<std::uint8_t>(alpha);
        }
    }
    // Tells cairo the pixels were written directly, so it drops anything it cached.
    cairo_surface_mark_dirty(image.get());
    return image;
}

SurfaceHandle copyOf(cairo_surface_t* image) {
    double x = 0, y = 0;
    cairo_surface_get_device_offset(image, &x, &y);
    SurfaceHandle copy{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(image),
                                                  cairo_image_surface_get_height(image))};
    cairo_surface_set_device_offset(copy.get(), x, y);
    ContextHandle context{cairo_create(copy.get())};
    // SOURCE replaces rather than blends, so the copy matches the original exactly.
    cairo_set_operator(context.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(context.get(), image, 0, 0);
    cairo_paint(context.get());
    cairo_surface_flush(copy.get());
    return copy;
}

// Our loop gives the bytes cairo gives for SOURCE through the coverage, cut to the region, for images
// placed at different frame pixels and regions of odd sizes.
TEST(CoverageReplaceTest, GivesCairosSourceThroughTheCoverageByteForByte) {
    std::mt19937 random(5);
    const PixelRectangle target{-3, 4, 173, 91};
    const PixelRectangle content{10, 0, 150, 120};
    // The first region is exactly where content and coverage overlap: x 10 to 160, y 8 to 88. The
    // last region is the coverage's final row, 87.
    const PixelRectangle coverage{0, 8, 167, 80};
    const PixelRectangle regions[] = {{10, 8, 150, 80}, {11, 9, 1, 1}, {40, 30, 37, 17}, {10, 87, 150, 1}};
    for (const PixelRectangle& region : regions) {
        SCOPED_TRACE(::testing::Message()
                     << region.x << "," << region.y << " " << region.width << "x" << region.height);
        const SurfaceHandle below = randomImage(CAIRO_FORMAT_ARGB32, target, random);
        const SurfaceHandle above = randomImage(CAIRO_FORMAT_ARGB32, content, random);
        const SurfaceHandle mask = randomImage(CAIRO_FORMAT_A8, coverage, random);
        // cairo draws on a copy, because replaceThroughCoverage writes below in place.
        const SurfaceHandle byCairo = copyOf(below.get());
        {
            ContextHandle context{cairo_create(byCairo.get())};
            cairo_rectangle(context.get(), region.x, region.y, region.width, region.height);
            cairo_clip(context.get());
            cairo_set_operator(context.get(), CAIRO_OPERATOR_SOURCE);
            // Source and mask sit at user (0, 0); their device offsets alone place them in frame
            // pixels.
            cairo_set_source_surface(context.get(), above.get(), 0, 0);
            cairo_mask_surface(context.get(), mask.get(), 0, 0);
        }
        cairo_surface_flush(byCairo.get());

        ASSERT_TRUE(replaceThroughCoverage(below.get(), above.get(), mask.get(), region));
        // Tolerance 0 demands a byte-for-byte match.
        const testing::ComparisonResult result = testing::compareImages(below.get(), byCairo.get(), 0, "");
        EXPECT_EQ(result.pixelsOverTolerance, 0) << "largest difference " << result.largestDifference;
    }
}

// What it cannot do it leaves to cairo, changing nothing: images that do not hold the region, or are
// not of the formats it reads.
TEST(CoverageReplaceTest, RefusesImagesItCannotReadOverTheRegion) {
    std::mt19937 random(9);
    const PixelRectangle area{0, 0, 20, 20};
    const SurfaceHandle below = randomImage(CAIRO_FORMAT_ARGB32, area, random);
    const SurfaceHandle above = randomImage(CAIRO_FORMAT_ARGB32, area, random);
    const SurfaceHandle mask = randomImage(CAIRO_FORMAT_A8, area, random);
    const SurfaceHandle before = copyOf(below.get());
    // Rows 5 to 25 run past the 20-row images.
    EXPECT_FALSE(replaceThroughCoverage(below.get(), above.get(), mask.get(), {5, 5, 20, 4}));
    // The mask given here is ARGB32, not A8.
    EXPECT_FALSE(replaceThroughCoverage(below.get(), above.get(), above.get(), {5, 5, 4, 4}));
    // The content given here is A8, not ARGB32.
    EXPECT_FALSE(replaceThroughCoverage(below.get(), mask.get(), mask.get(), {5, 5, 4, 4}));
    // After all three refusals, below must still equal its snapshot.
    EXPECT_EQ(testing::compareImages(below.get(), before.get(), 0, "").pixelsOverTolerance, 0);
}

}  // namespace
}  // namespace view::render
