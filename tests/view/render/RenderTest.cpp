/*
 * Builds each case, draws it with FrameRenderer and compares the surface with the expected image
 * in the case's folder, within the case's tolerance. Three suites run the same test over the
 * plain, filter and blend-mode lists.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "kit/view/render/FrameRenderer.h"
#include "tests/support/render/GoldenImage.h"
#include "tests/view/render/RenderCases.h"

namespace view::render::testing {
namespace {

namespace fs = std::filesystem;

fs::path caseFolder(const std::string& name) {
    return fs::path(MERROWIN_TEST_DATA) / "render" / name;
}

class RenderTest : public ::testing::TestWithParam<RenderCase> {};

TEST_P(RenderTest, MatchesExpectedImage) {
    const RenderCase& renderCase = GetParam();
    RenderScene scene = renderCase.build();
    FrameRenderer renderer;
    // A failed render stops the test before any comparison.
    ASSERT_TRUE(renderer.render(*scene.root, scene.setup));
    expectMatchesExpectedImage(renderer.surface(), caseFolder(renderCase.name), renderCase.tolerance);
}

// Tests are named after their cases, so gtest needs every name in a suite to be unique and made
// only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RenderTest, ::testing::ValuesIn(renderCases()),
                         [](const ::testing::TestParamInfo<RenderCase>& parameter) { return parameter.param.name; });
INSTANTIATE_TEST_SUITE_P(Filters, RenderTest, ::testing::ValuesIn(filterRenderCases()),
                         [](const ::testing::TestParamInfo<RenderCase>& parameter) { return parameter.param.name; });
INSTANTIATE_TEST_SUITE_P(BlendModes, RenderTest, ::testing::ValuesIn(blendRenderCases()),
                         [](const ::testing::TestParamInfo<RenderCase>& parameter) { return parameter.param.name; });

TEST(RenderCaseFolders, EveryFolderHasACase) {
    std::set<std::string> names;
    // The set merges all three lists before checking that every folder under render has a case.
    for (const auto* cases : {&renderCases(), &filterRenderCases(), &blendRenderCases()}) {
        for (const RenderCase& renderCase : *cases) names.insert(renderCase.name);
    }
    expectEveryFolderHasACase(fs::path(MERROWIN_TEST_DATA) / "render", names);
}

}  // namespace
}  // namespace view::render::testing
