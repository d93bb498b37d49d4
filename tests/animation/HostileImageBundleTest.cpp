// Bundles whose images claim more pixels than the player decodes, opened and drawn the way the
// render tool does: each image is refused with one warning naming it and its size, and the clip
// draws without it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/animation/support/BundleBuilder.h"
#include "tests/support/ImageHeaders.h"
#include "tests/support/TestData.h"
#include "tests/support/bundles/DrawnBundle.h"
#include "tests/support/render/ImageComparison.h"

namespace {

using test_support::BundleBuilder;
using test_support::FrameData;
using test_support::FrameObjectData;
using test_support::LibraryData;
using test_support::ShapeCommands;
using view::render::testing::pixelAt;

constexpr int STAGE_SIDE = 40;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t RED = 0xFFFF0000;

std::vector<std::uint8_t> sample(const std::string& name) {
    return test_support::sampleBytes(name)->data();
}

// A bundle placing the image as a bitmap symbol at depth 1 and as the bitmap fill of a 20x20 square
// at depth 2, with a red square at (20, 20) that always draws.
BundleBuilder bundleWithImage(const std::string& path, std::vector<std::uint8_t> encoded) {
    LibraryData data;
    data.bitmap(5, path);
    ShapeCommands commands;
    commands.beginBitmapFill(5).rectangle(0, 0, 20, 20).endFill();
    commands.beginFill(0xFF0000).rectangle(20, 20, 20, 20).endFill();
    data.shape(1, commands);
    data.rootSprite(100, {FrameData{{FrameObjectData::place(1, 5, 1), FrameObjectData::place(2, 1, 2)}}});
    BundleBuilder bundle;
    bundle.libraryData(data).image(path, std::move(encoded));
    return bundle;
}

TEST(HostileImageBundle, ImagesOverTheBudgetAreRefusedAndTheClipDrawsWithoutThem) {
    struct Case {
        const char* path;
        std::vector<std::uint8_t> encoded;
        std::string size;
    };
    const std::vector<Case> cases{
        // Wider than any image surface: such an image once reached a surface without pixels.
        {"images/wide.png", test_support::withPngSize(sample("quadrants.png"), 40000, 1), "40000x1"},
        {"images/huge.png", test_support::withPngSize(sample("quadrants.png"), 20000, 20000), "20000x20000"},
        {"images/huge.jpg", test_support::withJpegSize(sample("quadrants.jpg"), 60000, 60000), "60000x60000"},
    };
    for (const Case& test : cases) {
        const test_support::DrawnBundle drawn =
            test_support::drawFirstFrame(bundleWithImage(test.path, test.encoded), STAGE_SIDE, STAGE_SIDE);
        cairo_surface_t* frame = drawn.frame;

        EXPECT_EQ(drawn.log, "[core.graphics.Image] WARNING: Image " + std::string(test.path) + " is " + test.size +
                                 " pixels, over the limit of 100 megapixels and 32767 pixels a side; it is not "
                                 "decoded\n");
        EXPECT_EQ(pixelAt(frame, 0, 0), WHITE) << test.path;
        EXPECT_EQ(pixelAt(frame, 10, 10), WHITE) << test.path;
        EXPECT_EQ(pixelAt(frame, 30, 30), RED) << test.path;
    }
}

}  // namespace
