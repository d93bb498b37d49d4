// Memory that cannot be had inside the renderer: nothing unwinds through cairo's C code, and what the
// renderer counts stays what it holds.
#include <gtest/gtest.h>

#include <new>

#include "kit/view/render/ImagePool.h"
#include "kit/view/render/KeptLayers.h"
#include "tests/support/memory/FailingAllocations.h"

namespace view::render {
namespace {

using test_support::FailingAllocations;

TEST(FailedAllocationTest, MemoryAnImageGivesBackWithoutRoomToListItIsFreedInsideCairo) {
    ImagePool images;
    SurfaceHandle image = images.image(CAIRO_FORMAT_ARGB32, 64, 64, {0, 0, 64, 64});
    ASSERT_EQ(cairo_surface_status(image.get()), CAIRO_STATUS_SUCCESS);
    ASSERT_GT(images.leasedBytes(), 0u);
    std::size_t failed = 0;
    {
        const FailingAllocations failing;
        image.reset();  // cairo's destroy function gives the memory back
        failed = failing.failed();
    }
    EXPECT_GT(failed, 0u);
    EXPECT_EQ(images.leasedBytes(), 0u);
    EXPECT_EQ(images.idleBytes(), 0u);

    const SurfaceHandle next = images.image(CAIRO_FORMAT_ARGB32, 64, 64, {0, 0, 64, 64});
    EXPECT_EQ(cairo_surface_status(next.get()), CAIRO_STATUS_SUCCESS);
    EXPECT_GT(images.leasedBytes(), 0u);
}

// An entry kept for nothing but its image of 32 x 32 pixels.
KeptLayers::Entry entryOfImage() {
    KeptLayers::Entry entry;
    entry.image.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32));
    return entry;
}

TEST(FailedAllocationTest, AKeptLayerThatCannotBeListedLeavesTheCountsAsTheEntriesKept) {
    // Room for one 32 x 32 image: keeping a second drops the first.
    constexpr std::int64_t IMAGE_BYTES = 32 * 32 * 4;
    KeptLayers kept(IMAGE_BYTES);
    int first = 0;
    int second = 0;
    int third = 0;
    kept.store(reinterpret_cast<const display::DisplayObject*>(&first), entryOfImage());
    ASSERT_EQ(kept.bytes(), IMAGE_BYTES);

    {
        const FailingAllocations failing;
        EXPECT_THROW(kept.store(reinterpret_cast<const display::DisplayObject*>(&second), entryOfImage()),
                     std::bad_alloc);
    }
    EXPECT_EQ(kept.size(), 0u);
    EXPECT_EQ(kept.bytes(), 0);

    kept.store(reinterpret_cast<const display::DisplayObject*>(&third), entryOfImage());
    EXPECT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.bytes(), IMAGE_BYTES);
    kept.endFrame();
    kept.endFrame();
    kept.endFrame();
    EXPECT_EQ(kept.size(), 0u);
    EXPECT_EQ(kept.bytes(), 0);
}

}  // namespace
}  // namespace view::render
