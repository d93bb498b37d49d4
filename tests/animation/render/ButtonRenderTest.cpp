/*
 * Checks that a button draws the picture for the pointer's state. One bundle holds a button on its
 * root timeline. Each case opens the bundle in process, puts its root clip on a white 120 by 90
 * stage, moves and presses the pointer through the stage, then renders one frame and compares it
 * with that case's expected image.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kit/core/app/Clock.h"
#include "kit/core/app/MainQueue.h"
#include "kit/view/display/MovieClip.h"
#include "kit/view/display/Stage.h"
#include "kit/view/render/FrameRenderer.h"
#include "tests/animation/support/BundleBuilder.h"
#include "tests/support/render/GoldenImage.h"
#include "tools/merrowin-render/BundleOpening.h"

namespace {

namespace fs = std::filesystem;
using test_support::BundleBuilder;
using test_support::ButtonStates;
using test_support::FrameData;
using test_support::FrameObjectData;
using test_support::LibraryData;
using test_support::ShapeCommands;

constexpr int STAGE_WIDTH = 120;
constexpr int STAGE_HEIGHT = 90;

// A root timeline holding one button at (30, 20): up a blue square, over a green square with a white
// dot, down the square darker and pushed 2 pixels down, and a hit area wider than the pictures (to
// x 90), never drawn.
BundleBuilder buttonBundle() {
    LibraryData data;
    data.shape(1, ShapeCommands::filledRectangle(0, 0, 40, 40, 0x2050D0));
    ShapeCommands over = ShapeCommands::filledRectangle(0, 0, 40, 40, 0x20A040);
    over.beginFill(0xFFFFFF).circle(20, 20, 8).endFill();
    data.shape(2, over);
    // Same size as the other pictures but starting at y 2, which pushes it 2 pixels down.
    data.shape(3, ShapeCommands::filledRectangle(0, 2, 40, 40, 0x104020));
    data.shape(4, ShapeCommands::filledRectangle(0, 0, 60, 40, 0x000000));
    const auto stateOf = [](int shape) {
        return std::vector<FrameData>{FrameData({FrameObjectData::place(1, shape, 1)})};
    };
    // States in the order up, over, down, hit; each is a one-frame timeline placing its shape at
    // depth 1.
    data.button(10, ButtonStates{stateOf(1), stateOf(2), stateOf(3), stateOf(4)});
    // On stage the pictures cover 30..70 by 20..60, and the 60-wide hit area reaches x 90.
    data.rootSprite(20, {FrameData({FrameObjectData::place(1, 10, 1).at(30, 20)})});
    BundleBuilder builder;
    builder.libraryData(data);
    return builder;
}

struct PointerCase {
    std::string name;  // the folder under tests/data/anim-button
    std::function<void(view::display::Stage&)> pointer;
};

void PrintTo(const PointerCase& pointerCase, std::ostream* stream) {
    *stream << pointerCase.name;
}

std::vector<PointerCase> pointerCases() {
    using view::display::Stage;
    // (50, 40) lies inside the pictures, (85, 40) only inside the hit area, and (100, 40) outside
    // both, so "left" ends with the pointer off the button.
    return {
        {"up", [](Stage&) {}},
        {"over", [](Stage& stage) { stage.pointerMove(50, 40); }},
        {"down",
         [](Stage& stage) {
             stage.pointerMove(50, 40);
             stage.pointerDown(50, 40);
         }},
        {"over-hit-area", [](Stage& stage) { stage.pointerMove(85, 40); }},
        {"released",
         [](Stage& stage) {
             stage.pointerMove(50, 40);
             stage.pointerDown(50, 40);
             stage.pointerUp(50, 40);
         }},
        {"left",
         [](Stage& stage) {
             stage.pointerMove(50, 40);
             stage.pointerMove(100, 40);
         }},
    };
}

class ButtonRenderTest : public testing::TestWithParam<PointerCase> {
protected:
    // Drains work queued by the stage or the clips, so it cannot run during the next case.
    void TearDown() override { core::app::MainQueue::instance().drain(); }
};

// The bundle opened as the player opens one, its root clip on a stage, the mouse moved and pressed
// through the stage, the stage drawn.
TEST_P(ButtonRenderTest, ShowsTheStateOfThePointer) {
    // Opened from bytes in memory, so no file is written.
    const auto library = render_tool::openBundleBytes(buttonBundle().toBytes());
    const auto stage =
        view::display::Stage::create(std::make_shared<core::app::ManualClock>(), STAGE_WIDTH, STAGE_HEIGHT);
    stage->setColor(0xFFFFFF);
    stage->addChild(render_tool::rootClip(*library));
    GetParam().pointer(*stage);

    view::render::FrameRenderer renderer;
    renderer.render(*stage, view::render::stageFrameSetup(*stage, 1));
    view::render::testing::expectMatchesExpectedImage(
        renderer.surface(), fs::path(MERROWIN_TEST_DATA) / "anim-button" / GetParam().name, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, ButtonRenderTest, testing::ValuesIn(pointerCases()),
                         [](const testing::TestParamInfo<PointerCase>& parameter) {
                             std::string name = parameter.param.name;
                             // gtest names allow no '-', so "over-hit-area" becomes "overhitarea";
                             // the folder keeps the dashed name.
                             std::erase(name, '-');
                             return name;
                         });

TEST(ButtonRenderCaseFolders, EveryFolderHasACase) {
    std::set<std::string> names;
    for (const PointerCase& pointerCase : pointerCases()) names.insert(pointerCase.name);
    view::render::testing::expectEveryFolderHasACase(fs::path(MERROWIN_TEST_DATA) / "anim-button", names);
}

}  // namespace
