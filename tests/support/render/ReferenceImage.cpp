/*
 * Checks a rendered frame against folder/expected.png with googletest macros, leaving the pixel
 * work to compareImages. Output from an earlier run is removed first, so any actual.png or
 * difference.png in the folder comes from this run.
 */
#include "tests/support/render/ReferenceImage.h"

#include <gtest/gtest.h>

#include "kit/view/render/CairoHandles.h"
#include "tests/support/render/ImageComparison.h"

namespace view::render::testing {

void expectMatchesReference(cairo_surface_t* frame, const std::filesystem::path& folder, int tolerance) {
    namespace fs = std::filesystem;
    const fs::path actualPath = folder / "actual.png";
    const fs::path differencePath = folder / "difference.png";
    fs::create_directories(folder);
    fs::remove(actualPath);
    fs::remove(differencePath);

    const fs::path expectedPath = folder / "expected.png";
    if (!fs::exists(expectedPath)) {
        // FAIL() returns from this function, so nothing below runs when there is no expected
        // image.
        cairo_surface_write_to_png(frame, actualPath.c_str());
        FAIL() << "no expected image; wrote " << actualPath;
    }
    SurfaceHandle expected{cairo_image_surface_create_from_png(expectedPath.c_str())};
    // A file that cannot be read as a PNG gives an error surface rather than null, and this check
    // stops there.
    ASSERT_EQ(cairo_surface_status(expected.get()), CAIRO_STATUS_SUCCESS) << expectedPath;

    const ComparisonResult result = compareImages(frame, expected.get(), tolerance, differencePath.string());
    // On a size mismatch compareImages writes no difference.png, so only actual.png is left.
    if (!result.sizesMatch || result.pixelsOverTolerance > 0) cairo_surface_write_to_png(frame, actualPath.c_str());
    EXPECT_TRUE(result.sizesMatch) << "the frame's size differs from " << expectedPath;
    EXPECT_EQ(result.pixelsOverTolerance, 0) << "largest channel difference " << result.largestDifference << "; see "
                                             << actualPath << " and " << differencePath;
}

}  // namespace view::render::testing
