// The drawing work of a frame is bounded in drawing commands: past the budget the rest of the frame is
// left out, at the same object whether the frame is drawn whole, in bands or only where it changed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/view/display/Sprite.h"
#include "kit/view/render/FrameRenderer.h"
#include "tests/support/render/ImageComparison.h"
#include "tests/view/render/RenderSceneParts.h"

namespace view::render {
namespace {

using testing::compareImages;
using testing::pixelAt;
using testing::shapeAt;

constexpr int WIDTH = 400;
constexpr int HEIGHT = 300;
constexpr int COLUMNS = 20;
constexpr int ROWS = 15;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t BLUE = 0xFF2040C0;

FrameSetup setup() {
    return {WIDTH, HEIGHT, WHITE, geom::Matrix{}};
}

// A grid of blue squares filling the frame row by row, in drawing order.
std::shared_ptr<display::Sprite> gridOfSquares() {
    auto root = display::Sprite::create();
    for (int row = 0; row < ROWS; ++row) {
        for (int column = 0; column < COLUMNS; ++column) {
            root->addChild(shapeAt(column * 20, row * 20, [](display::Graphics& graphics) {
                graphics.beginFill(BLUE & 0xFFFFFF, 1);
                graphics.drawRect(1, 1, 18, 18);
                graphics.endFill();
            }));
        }
    }
    return root;
}

bool squareDrawn(cairo_surface_t* frame, int index) {
    return pixelAt(frame, index % COLUMNS * 20 + 10, index / COLUMNS * 20 + 10) == BLUE;
}

int squaresDrawn(cairo_surface_t* frame) {
    int drawn = 0;
    for (int index = 0; index < COLUMNS * ROWS; ++index) drawn += squareDrawn(frame, index);
    return drawn;
}

// A mask shared by many objects is drawn once a frame, so it is counted once.
TEST(DrawingBudgetTest, AMaskSharedByManyObjectsCountsOnce) {
    const auto root = gridOfSquares();
    const std::int64_t unmasked = DrawingBudget::workOf(*root, setup());
    auto circle = shapeAt(0, 0, [](display::Graphics& graphics) {
        graphics.beginFill(0, 1);
        graphics.drawCircle(200, 150, 140);
        graphics.endFill();
    });
    const std::int64_t circleWork = DrawingBudget::workOf(*circle, setup());
    root->addChild(circle);
    for (int index = 0; index < COLUMNS * ROWS; ++index) root->getChildAt(index)->setMask(circle);
    EXPECT_EQ(DrawingBudget::workOf(*root, setup()), unmasked + circleWork);
}

TEST(DrawingBudgetTest, AFramePastTheBudgetStopsAtTheSameObjectWholeInBandsAndAfterChanges) {
    const auto root = gridOfSquares();
    const std::int64_t squareWork = DrawingBudget::workOf(*root, setup()) / (COLUMNS * ROWS);
    ASSERT_GT(squareWork, 0);
    // Room for 130 and a half squares: the 131st and those after it are left out.
    const std::int64_t budget = squareWork * 130 + squareWork / 2;
    const DrawingLimits limits{0, budget};

    FrameRenderer whole(FrameThreading{1, 0});
    whole.setDrawingLimits(limits);
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(whole.render(*root, setup()));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "[view.render.CairoRenderer] WARNING: The drawings of this frame pass the budget of " +
                  std::to_string(budget) + " units of drawing work; those past it are not drawn\n");
    EXPECT_EQ(squaresDrawn(whole.surface()), 130);
    EXPECT_TRUE(squareDrawn(whole.surface(), 129));
    EXPECT_FALSE(squareDrawn(whole.surface(), 130));
    EXPECT_FALSE(whole.drawingBudget().fits());

    struct Case {
        const char* name;
        FrameThreading threading;
    };
    const Case cases[] = {{"in bands on four threads", {4, 0}}, {"in bands on two threads", {2, 0}}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        FrameRenderer banded(test.threading);
        banded.setDrawingLimits(limits);
        ::testing::internal::CaptureStdout();
        banded.render(*root, setup());
        ::testing::internal::GetCapturedStdout();
        const auto comparison = compareImages(banded.surface(), whole.surface(), 0, "");
        EXPECT_TRUE(comparison.sizesMatch);
        EXPECT_EQ(comparison.pixelsOverTolerance, 0);
    }

    // Taking out the first square moves the cut one square on, in a part of the frame that did not
    // change itself: the frame is drawn whole again, and once it fits, whole once more.
    struct Step {
        const char* name;
        int removed;
        int drawn;
    };
    const Step steps[] = {{"one square fewer", 1, 130}, {"within the budget", 171, 128}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        for (int index = 0; index < step.removed; ++index) root->removeChildAt(0);
        ::testing::internal::CaptureStdout();
        ASSERT_TRUE(whole.render(*root, setup()));
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");  // warned once, in the first frame
        EXPECT_EQ(squaresDrawn(whole.surface()), step.drawn);
        FrameRenderer fresh(FrameThreading{1, 0});
        fresh.setDrawingLimits(limits);
        ::testing::internal::CaptureStdout();
        fresh.render(*root, setup());
        ::testing::internal::GetCapturedStdout();
        const auto comparison = compareImages(whole.surface(), fresh.surface(), 0, "");
        EXPECT_EQ(comparison.pixelsOverTolerance, 0);
    }
    EXPECT_TRUE(whole.drawingBudget().fits());
}

// A comb of 100 edges, 100 pixels wide and 200 high, every edge running from bottom to top or back.
constexpr int COMB_EDGES = 100;
constexpr int COMB_HEIGHT = 200;
void drawComb(display::Graphics& graphics) {
    graphics.moveTo(0, COMB_HEIGHT);
    for (int edge = 1; edge <= COMB_EDGES; ++edge) graphics.lineTo(edge, edge % 2 == 1 ? 0 : COMB_HEIGHT);
}

// The rasterizer steps each edge over the rows it crosses: the estimate follows each edge's own rows
// under the object's matrix, and no edge is counted past the rows the drawing shows.
TEST(DrawingBudgetTest, EachEdgeCostsTheFrameRowsItCrosses) {
    constexpr std::int64_t UPRIGHT_ROWS = COMB_EDGES * COMB_HEIGHT;
    struct Case {
        const char* name;
        geom::Matrix matrix;
        std::function<void(display::Graphics&)> style;
        std::int64_t least;
        std::int64_t most;
    };
    const auto fill = [](display::Graphics& graphics) { graphics.beginFill(0x2040C0, 1); };
    const auto hairline = [](display::Graphics& graphics) { graphics.lineStyle(display::LineStyle{}); };
    const auto thickLine = [](display::Graphics& graphics) { graphics.lineStyle(display::LineStyle{40}); };
    const std::vector<Case> cases{
        {"upright", geom::Matrix{}, fill, UPRIGHT_ROWS, UPRIGHT_ROWS * 11 / 10},
        {"on its side", geom::Matrix{0, 1, -1, 0, 300, 0}, fill, 0, UPRIGHT_ROWS / 10},
        {"at a tenth of its size", geom::Matrix{0.1, 0, 0, 0.1, 0, 0}, fill, UPRIGHT_ROWS / 10, UPRIGHT_ROWS / 5},
        {"a quarter of it in the frame", geom::Matrix{1, 0, 0, 1, 0, -150}, fill, UPRIGHT_ROWS / 4,
         UPRIGHT_ROWS * 3 / 10},
        {"stroked, on both sides of its path", geom::Matrix{}, hairline, 2 * UPRIGHT_ROWS, 3 * UPRIGHT_ROWS},
        {"stroked thick on its side", geom::Matrix{0, 1, -1, 0, 300, 0}, thickLine, 40 * COMB_EDGES,
         UPRIGHT_ROWS * 2 / 5},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto root = display::Sprite::create();
        const auto comb = shapeAt(0, 0, [&](display::Graphics& graphics) {
            test.style(graphics);
            drawComb(graphics);
        });
        comb->setMatrix(test.matrix);
        root->addChild(comb);
        const std::int64_t work = DrawingBudget::workOf(*root, setup());
        EXPECT_GE(work, test.least);
        EXPECT_LE(work, test.most);
    }
}

}  // namespace
}  // namespace view::render
