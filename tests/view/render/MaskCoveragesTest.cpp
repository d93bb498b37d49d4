/*
 * Tests a cache of mask coverages keyed by a mask's address and a matrix. find returns the stored
 * surface only for the same key and a region inside the stored one. A second store under one key
 * replaces the first, and storing past PIXEL_BUDGET drops the oldest entries while handles already
 * found stay usable.
 */
#include "kit/view/render/MaskCoverages.h"

#include <gtest/gtest.h>

namespace view::render {
namespace {

SurfaceHandle pixel() {
    return SurfaceHandle{cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1)};
}

TEST(MaskCoveragesTest, FindsACoverageByMaskAndMatrixWhereItSpansTheRegion) {
    const int mask = 0;
    const MaskCoverages::Key key{&mask, {2, 0, 0, 2, 5, 5}};
    const SurfaceHandle coverage = pixel();
    MaskCoverages coverages;
    coverages.store(key, {10, 10, 50, 40}, coverage.get());

    EXPECT_EQ(coverages.find(key, {20, 20, 10, 10}).get(), coverage.get());
    EXPECT_EQ(coverages.find(key, {10, 10, 50, 40}).get(), coverage.get());
    EXPECT_EQ(coverages.find(key, {5, 20, 10, 10}), nullptr);  // reaches past the coverage
    // A default matrix makes a different key, even with the same mask.
    EXPECT_EQ(coverages.find({&mask, {}}, {20, 20, 10, 10}), nullptr);
    const int other = 0;
    // Both ints hold 0, so the miss shows that keys compare addresses, not values.
    EXPECT_EQ(coverages.find({&other, key.matrix}, {20, 20, 10, 10}), nullptr);
    coverages.clear();
    EXPECT_EQ(coverages.find(key, {20, 20, 10, 10}), nullptr);
}

TEST(MaskCoveragesTest, LetsTheOldestGoPastItsBudgetWhileTheirUsersKeepThem) {
    const int masks[3] = {};
    // Each region is about half the budget, so the third store evicts the first.
    const geom::Rectangle half{0, 0, 4096, MaskCoverages::PIXEL_BUDGET / 2 / 4096};
    MaskCoverages coverages;
    coverages.store({&masks[0], {}}, half, pixel().get());
    SurfaceHandle inUse = coverages.find({&masks[0], {}}, half);
    coverages.store({&masks[1], {}}, half, pixel().get());
    coverages.store({&masks[2], {}}, half, pixel().get());

    EXPECT_EQ(coverages.find({&masks[0], {}}, half), nullptr);
    EXPECT_NE(coverages.find({&masks[1], {}}, half), nullptr);
    EXPECT_NE(coverages.find({&masks[2], {}}, half), nullptr);
    // The evicted surface still works through the handle taken before eviction.
    ASSERT_NE(inUse, nullptr);
    EXPECT_EQ(cairo_surface_status(inUse.get()), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(inUse.get()), 1);
}

TEST(MaskCoveragesTest, AMaskStoredAgainReplacesItsEarlierCoverage) {
    const int mask = 0;
    MaskCoverages coverages;
    coverages.store({&mask, {}}, {0, 0, 10, 10}, pixel().get());
    const SurfaceHandle wider = pixel();
    coverages.store({&mask, {}}, {0, 0, 100, 10}, wider.get());
    EXPECT_EQ(coverages.find({&mask, {}}, {0, 0, 5, 5}).get(), wider.get());
}

}  // namespace
}  // namespace view::render
