/*
 * Checks a rendered cairo surface against the expected.png kept in a case's folder, leaving
 * actual.png and difference.png there for a maintainer to inspect. It also checks that every
 * subfolder of a root folder is named after a known case.
 */
#include "tests/support/render/GoldenImage.h"

#include <gtest/gtest.h>

#include "kit/view/render/CairoHandles.h"
#include "tests/support/render/ImageComparison.h"

namespace view::render::testing {

namespace fs = std::filesystem;

void expectMatchesExpectedImage(cairo_surface_t* rendered, const fs::path& folder, int tolerance) {
    const fs::path actualPath = folder / "actual.png";
    const fs::path differencePath = folder / "difference.png";
    const fs::path expectedPath = folder / "expected.png";
    fs::create_directories(folder);
    // Stale outputs from an earlier run are removed first, so any actual or difference image left
    // afterwards belongs to this run.
    fs::remove(actualPath);
    fs::remove(differencePath);
    ASSERT_EQ(cairo_surface_status(rendered), CAIRO_STATUS_SUCCESS);

    if (!fs::exists(expectedPath)) {
        cairo_surface_write_to_png(rendered, actualPath.c_str());
        // FAIL() returns from this function, so the comparison below is not reached without an
        // expected image.
        FAIL() << "no expected image; wrote " << actualPath;
    }
    SurfaceHandle expected{cairo_image_surface_create_from_png(expectedPath.c_str())};
    ASSERT_EQ(cairo_surface_status(expected.get()), CAIRO_STATUS_SUCCESS) << expectedPath;

    const ComparisonResult result = compareImages(rendered, expected.get(), tolerance, differencePath.string());
    // The actual image is written only when sizes differ or some pixel exceeds the tolerance.
    if (!result.sizesMatch || result.pixelsOverTolerance > 0) cairo_surface_write_to_png(rendered, actualPath.c_str());
    EXPECT_TRUE(result.sizesMatch) << "the frame's size differs from " << expectedPath;
    EXPECT_EQ(result.pixelsOverTolerance, 0) << "largest channel difference " << result.largestDifference << "; see "
                                             << actualPath << " and " << differencePath;
}

void expectEveryFolderHasACase(const fs::path& root, const std::set<std::string>& caseNames) {
    ASSERT_TRUE(fs::is_directory(root)) << root << " is missing";
    for (const auto& entry : fs::directory_iterator(root)) {
        // Plain files are skipped, and cases that lack a folder are not reported here.
        if (!entry.is_directory()) continue;
        EXPECT_TRUE(caseNames.contains(entry.path().filename().string()))
            << entry.path() << " has no case that builds it";
    }
}

}  // namespace view::render::testing
