// Bands must cover the damage exactly (a gap leaves stale pixels, an overlap draws a row twice on two
// threads at once) and come heaviest first.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kit/view/render/BandPlan.h"

namespace view::render {
namespace {

// How many bands cover each pixel of a frame of the given size.
std::vector<int> coverCounts(const std::vector<PixelRectangle>& rectangles, int width, int height) {
    // Counts are indexed row by row as y * width + x, so every rectangle must lie inside the width
    // by height frame; the 320 by 1010 frame used below holds every case's damage.
    std::vector<int> counts(std::size_t(width) * std::size_t(height), 0);
    for (const PixelRectangle& rectangle : rectangles) {
        for (int y = rectangle.y; y < rectangle.y + rectangle.height; ++y) {
            for (int x = rectangle.x; x < rectangle.x + rectangle.width; ++x) ++counts[std::size_t(y * width + x)];
        }
    }
    return counts;
}

TEST(BandPlanTest, BandsCoverTheDamageExactlyAndNoneIsTooThin) {
    struct Case {
        const char* name;
        std::vector<PixelRectangle> damage;
        BandCutting cutting;
        std::size_t mostBands;
    };
    const Case cases[] = {
        {"one rectangle, many bands", {{0, 0, 300, 1000}}, {32, 64}, 15},
        {"rows that do not divide", {{5, 3, 200, 997}}, {7, 10}, 7},
        {"thinner than a band", {{0, 0, 300, 40}}, {32, 64}, 1},
        {"two rectangles by area", {{0, 0, 100, 900}, {120, 10, 180, 300}}, {8, 16}, 8},
        {"an empty rectangle among them", {{0, 0, 100, 500}, {150, 20, 0, 0}}, {4, 16}, 4},
    };
    // A default DrawnObject gives no band more painting than another, so this test checks coverage
    // and thickness, not order.
    const DrawnObject nothingDrawn;
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const std::vector<PixelRectangle> bands = planBands(testCase.damage, testCase.cutting, nothingDrawn);
        // Comparing counts pixel by pixel catches both faults: a gap shows as 0 where the damage
        // has 1, and an overlap shows as 2.
        EXPECT_EQ(coverCounts(bands, 320, 1010), coverCounts(testCase.damage, 320, 1010));
        EXPECT_LE(bands.size(), testCase.mostBands);
        for (const PixelRectangle& band : bands) {
            // Only bands cut out of a rectangle must reach thinnestBand; a rectangle kept whole
            // may be thinner, as the 40-row one is with {32, 64}.
            const bool wholeRectangle = std::ranges::find(testCase.damage, band) != testCase.damage.end();
            if (!wholeRectangle) {
                EXPECT_GE(band.height, testCase.cutting.thinnestBand);
            }
        }
    }
}

TEST(BandPlanTest, BandsWherePaintingGathersComeFirst) {
    DrawnObject root;
    DrawnObject lowShape;
    lowShape.own = {0, 700, 400, 200};
    lowShape.footprint = lowShape.own;
    DrawnObject sprite;
    sprite.footprint = {0, 300, 400, 100};
    DrawnObject middleShape;
    middleShape.own = {0, 300, 200, 100};
    middleShape.footprint = middleShape.own;
    sprite.children.push_back(middleShape);
    // The root's footprint spans rows 300 to 900, from the sprite's top to the low shape's bottom.
    root.children = {lowShape, sprite};
    root.footprint = {0, 300, 400, 600};

    // With thinnestBand 10 the 1000 rows become ten 100-row bands. The low shape's own area fills
    // rows 700 to 900 at 400 pixels wide, and the shape in the sprite fills rows 300 to 400 at 200
    // wide. The asserted order puts the two fuller bands first, then the sprite's band, then the
    // rest top down.
    const std::vector<PixelRectangle> bands = planBands({{0, 0, 400, 1000}}, {10, 100}, root);
    ASSERT_EQ(bands.size(), 10u);
    EXPECT_EQ(bands[0].y, 700);
    EXPECT_EQ(bands[1].y, 800);
    EXPECT_EQ(bands[2].y, 300) << "inside a sprite";
    EXPECT_EQ(bands[3].y, 0) << "equal weights keep their order";
}

}  // namespace
}  // namespace view::render
