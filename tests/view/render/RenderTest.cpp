#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "kit/view/render/CairoHandles.h"
#include "kit/view/render/FrameRenderer.h"
#include "tests/support/render/ImageComparison.h"
#include "tests/view/render/RenderCases.h"

namespace view::render::testing {
namespace {

namespace fs = std::filesystem;

fs::path caseFolder(const std::string& name) {
    return fs::path(MERROWIN_TEST_DATA) / "render" / name;
}

class RenderTest : public ::testing::TestWithParam<RenderCase> {};

// Renders the case and compares it with expected.png. A missing or different expected image fails and
// leaves actual.png (and difference.png) in the case folder for a reviewer to look at and lock.
TEST_P(RenderTest, MatchesExpectedImage) {
    const RenderCase& renderCase = GetParam();
    const fs::path folder = caseFolder(renderCase.name);
    const fs::path actualPath = folder / "actual.png";
    const fs::path differencePath = folder / "difference.png";
    fs::create_directories(folder);
    fs::remove(actualPath);
    fs::remove(differencePath);

    RenderScene scene = renderCase.build();
    FrameRenderer renderer;
    ASSERT_TRUE(renderer.render(*scene.root, scene.setup));
    ASSERT_EQ(cairo_surface_status(renderer.surface()), CAIRO_STATUS_SUCCESS);

    const fs::path expectedPath = folder / "expected.png";
    if (!fs::exists(expectedPath)) {
        renderer.writePng(actualPath.string());
        FAIL() << "no expected image; wrote " << actualPath;
    }
    SurfaceHandle expected{cairo_image_surface_create_from_png(expectedPath.c_str())};
    ASSERT_EQ(cairo_surface_status(expected.get()), CAIRO_STATUS_SUCCESS) << expectedPath;

    const ComparisonResult result =
        compareImages(renderer.surface(), expected.get(), renderCase.tolerance, differencePath.string());
    if (!result.sizesMatch || result.pixelsOverTolerance > 0) renderer.writePng(actualPath.string());
    EXPECT_TRUE(result.sizesMatch) << "the frame's size differs from " << expectedPath;
    EXPECT_EQ(result.pixelsOverTolerance, 0) << "largest channel difference " << result.largestDifference << "; see "
                                             << actualPath << " and " << differencePath;
}

INSTANTIATE_TEST_SUITE_P(Cases, RenderTest, ::testing::ValuesIn(renderCases()),
                         [](const ::testing::TestParamInfo<RenderCase>& parameter) { return parameter.param.name; });
INSTANTIATE_TEST_SUITE_P(Filters, RenderTest, ::testing::ValuesIn(filterRenderCases()),
                         [](const ::testing::TestParamInfo<RenderCase>& parameter) { return parameter.param.name; });
INSTANTIATE_TEST_SUITE_P(BlendModes, RenderTest, ::testing::ValuesIn(blendRenderCases()),
                         [](const ::testing::TestParamInfo<RenderCase>& parameter) { return parameter.param.name; });

TEST(RenderCaseFolders, EveryFolderHasACase) {
    std::set<std::string> names;
    for (const auto* cases : {&renderCases(), &filterRenderCases(), &blendRenderCases()}) {
        for (const RenderCase& renderCase : *cases) names.insert(renderCase.name);
    }
    const fs::path root = fs::path(MERROWIN_TEST_DATA) / "render";
    if (!fs::exists(root)) return;
    for (const auto& entry : fs::directory_iterator(root)) {
        if (entry.is_directory()) {
            EXPECT_TRUE(names.count(entry.path().filename().string()))
                << entry.path() << " has no case that builds its scene";
        }
    }
}

}  // namespace
}  // namespace view::render::testing
