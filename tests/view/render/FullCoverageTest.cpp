#include "kit/view/render/FullCoverage.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace view::render {
namespace {

// An A8 coverage of blocks, most of them full and the rest of one partial level, with empty rows and
// rows empty towards their ends, its corner at a frame pixel off the origin.
struct BlockCoverage {
    static constexpr int LEFT = -7;
    static constexpr int TOP = 12;
    static constexpr int WIDTH = 61;  // rows padded past their width, as cairo pads them
    static constexpr int HEIGHT = 23;
    static constexpr int STRIDE = 64;

    explicit BlockCoverage(std::mt19937& random) : bytes(STRIDE * HEIGHT, 0x5A) {
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                // Runs of 15 to 19 full pixels between partial ones, and some rows wholly full.
                const bool full = y % 5 == 0 || (x + y * 3) % 25 < 19 - y % 4;
                const bool empty = y % 5 != 0 && (y % 7 == 3 || x < (y * 5) % 11 || x >= WIDTH - (y * 3) % 7);
                bytes[y * STRIDE + x] = empty ? 0 : full ? 255 : static_cast<std::uint8_t>(random() % 255);
            }
        }
    }

    PlacedPixels placed() { return {{bytes.data(), WIDTH, HEIGHT, STRIDE, 1}, LEFT, TOP}; }

    bool fullOver(const PixelRectangle& region) const {
        for (int y = region.y; y < region.y + region.height; ++y) {
            for (int x = region.x; x < region.x + region.width; ++x) {
                if (x < LEFT || y < TOP || x >= LEFT + WIDTH || y >= TOP + HEIGHT) return false;
                if (bytes[(y - TOP) * STRIDE + (x - LEFT)] != 255) return false;
            }
        }
        return true;
    }

    bool coveredAt(int x, int y) const {
        if (x < LEFT || y < TOP || x >= LEFT + WIDTH || y >= TOP + HEIGHT) return false;
        return bytes[(y - TOP) * STRIDE + (x - LEFT)] != 0;
    }

    // The smallest rectangle in the region around every pixel it covers at all, read pixel by pixel.
    PixelRectangle coveredPart(const PixelRectangle& region) const {
        PixelRectangle part;
        for (int y = region.y; y < region.y + region.height; ++y) {
            for (int x = region.x; x < region.x + region.width; ++x) {
                if (coveredAt(x, y)) part = united(part, {x, y, 1, 1});
            }
        }
        return part;
    }

    std::vector<std::uint8_t> bytes;
};

// Whatever region is asked about, within the coverage, across its edges or beside it, the runs answer as
// reading every pixel of the region does.
TEST(FullCoverageTest, AnswersAsReadingEveryPixelOfTheRegion) {
    std::mt19937 random(17);
    BlockCoverage coverage(random);
    FullCoverage full(coverage.placed());
    int fullRegions = 0;
    for (int trial = 0; trial < 20'000; ++trial) {
        const PixelRectangle region{static_cast<int>(random() % 80) - 15, static_cast<int>(random() % 40) + 4,
                                    static_cast<int>(random() % 30) + 1, static_cast<int>(random() % 6) + 1};
        const bool expected = coverage.fullOver(region);
        fullRegions += expected ? 1 : 0;
        ASSERT_EQ(full.covers(region), expected)
            << region.x << "," << region.y << " " << region.width << "x" << region.height;
    }
    EXPECT_GT(fullRegions, 500);  // the trials asked about full regions as well as others
}

// The part of a region the coverage covers at all is the one found pixel by pixel, asked in an order
// that reads rows first in the middle of regions and later across them.
TEST(FullCoverageTest, FindsThePartOfTheRegionItCoversAsReadingEveryPixel) {
    std::mt19937 random(29);
    BlockCoverage coverage(random);
    FullCoverage full(coverage.placed());
    int emptyParts = 0, cutParts = 0;
    for (int trial = 0; trial < 5'000; ++trial) {
        const PixelRectangle region{static_cast<int>(random() % 90) - 20, static_cast<int>(random() % 40) + 2,
                                    static_cast<int>(random() % 40) + 1, static_cast<int>(random() % 12) + 1};
        const PixelRectangle expected = coverage.coveredPart(region);
        emptyParts += isEmpty(expected) ? 1 : 0;
        cutParts += !isEmpty(expected) && expected != region ? 1 : 0;
        const PixelRectangle found = full.coveredPart(region);
        ASSERT_TRUE(found == expected || (isEmpty(found) && isEmpty(expected)))
            << region.x << "," << region.y << " " << region.width << "x" << region.height << ": " << found.x << ","
            << found.y << " " << found.width << "x" << found.height;
    }
    // The trials met regions the coverage misses and regions it covers in part.
    EXPECT_GT(emptyParts, 200);
    EXPECT_GT(cutParts, 1000);
}

TEST(FullCoverageTest, CoversNothingButTheEmptyRegionWhenItHasNoA8Pixels) {
    std::vector<std::uint8_t> argb(16 * 4, 0xFF);
    FullCoverage ofColour(PlacedPixels{{argb.data(), 4, 4, 16, 4}, 0, 0});
    EXPECT_FALSE(ofColour.covers({0, 0, 1, 1}));
    EXPECT_TRUE(isEmpty(ofColour.coveredPart({0, 0, 4, 4})));
    EXPECT_FALSE(FullCoverage().covers({0, 0, 1, 1}));
    EXPECT_TRUE(FullCoverage().covers({3, 3, 0, 0}));
}

}  // namespace
}  // namespace view::render
