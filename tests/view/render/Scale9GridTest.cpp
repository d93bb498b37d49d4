/*
 * Checks Scale9Axis point by point on one axis, then renders a nine-cell sprite with a grid and
 * samples pixels to see where each cell lands on screen.
 */
#include "kit/view/render/Scale9Grid.h"

#include <gtest/gtest.h>

#include "kit/view/display/Graphics.h"
#include "kit/view/display/Shape.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/render/FrameRenderer.h"
#include "tests/support/render/ImageComparison.h"

namespace view::render {
namespace {

// Mapped values are local units. In the first case, scale 3 shrinks each 20-unit outer part to 20
// / 3 so that it is 20 on screen. The middle then spans 100 - 40 / 3, and 30, which is 10 into the
// 60-wide grid, maps to 20 / 3 + 10 x (100 - 40 / 3) / 60.
TEST(Scale9AxisTest, OuterPartsKeepTheirSizeUnderTheScale) {
    const struct {
        const char* what;
        double gridStart;
        double gridEnd;
        double scale;
        double at0, at20, at30, at80, at100;
    } cases[] = {
        // Content 0..100, grid 20..80.
        {"stretched: outer parts 20 / 3 long", 20, 80, 3, 0, 20.0 / 3, 20.0 / 3 + 10 * (100 - 40.0 / 3) / 60,
         100 - 20.0 / 3, 100},
        {"shrunk below the outer parts: they share the length", 20, 80, 0.25, 0, 50, 50, 50, 100},
        {"grid reaching past the start: no start part", -10, 60, 2, 0, 20 * (80.0 / 60), 30 * (80.0 / 60),
         100 - 20 * 0.5, 100},
        {"empty grid: unchanged", 50, 50, 3, 0, 20, 30, 80, 100},
        {"no scale: unchanged", 20, 80, 0, 0, 20, 30, 80, 100},
    };
    for (const auto& axisCase : cases) {
        const Scale9Axis axis(0, 100, axisCase.gridStart, axisCase.gridEnd, axisCase.scale);
        EXPECT_NEAR(axis.map(0), axisCase.at0, 1e-9) << axisCase.what;
        EXPECT_NEAR(axis.map(20), axisCase.at20, 1e-9) << axisCase.what;
        EXPECT_NEAR(axis.map(30), axisCase.at30, 1e-9) << axisCase.what;
        EXPECT_NEAR(axis.map(80), axisCase.at80, 1e-9) << axisCase.what;
        EXPECT_NEAR(axis.map(100), axisCase.at100, 1e-9) << axisCase.what;
    }
}

// A 40 x 40 sprite of nine cells, its grid the middle cell, scaled 4 x 2: on screen its corners stay
// 10 x 10, its edges stretch one way, its centre both.
TEST(Scale9GridRenderTest, StretchesEdgesAndCentreAroundCornersOfNaturalSize) {
    auto cells = display::Shape::create();
    display::Graphics& g = *cells->graphics();
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const bool centre = row == 1 && column == 1;
            // Precedence gives green (0xFF x (row + 1) / 3), which is 85, 170 or 255 by row, and
            // blue column x 100. The centre cell is black at alpha 0.5.
            g.beginFill(centre ? 0x000000 : 0x0000FF * (row + 1) / 3 << 8 | (column * 100), centre ? 0.5 : 1);
            g.drawRect(column * 10.0 + (column == 2 ? 10 : 0), row * 10.0 + (row == 2 ? 10 : 0), column == 1 ? 20 : 10,
                       row == 1 ? 20 : 10);
            g.endFill();
        }
    }
    // Drawn by another kind of child, this square is not stretched through the grid.
    auto unstretched = display::Sprite::create();
    unstretched->graphics()->beginFill(0xFF0000);
    unstretched->graphics()->drawRect(20, 15, 5, 5);
    auto sprite = display::Sprite::create();
    sprite->addChild(cells);
    sprite->addChild(unstretched);
    // The sprite's own graphics and its child now hold the same cells.
    sprite->graphics()->copyFrom(*cells->graphics());  // what a timeline gives a sprite with a grid
    sprite->setScale9Grid(geom::Rectangle{10, 10, 20, 20});
    sprite->setScaleX(4);
    sprite->setScaleY(2);
    auto root = display::Sprite::create();
    root->addChild(sprite);
    FrameRenderer renderer;
    renderer.render(*root, {160, 80, 0xFFFFFFFF, {}});

    const auto pixel = [&](int x, int y) { return testing::pixelAt(renderer.surface(), x, y); };
    const auto cellColor = [&](int column, int row) {
        // Samples each cell where it cannot be mistaken: the first pixel, the middle, or the last
        // pixel (159 or 79) of each axis.
        return pixel(column == 0 ? 0 : column == 1 ? 80 : 159, row == 0 ? 0 : row == 1 ? 40 : 79);
    };
    EXPECT_EQ(pixel(9, 9), cellColor(0, 0)) << "the top-left corner ends at 10";
    EXPECT_EQ(pixel(10, 5), cellColor(1, 0)) << "the top edge starts at 10";
    EXPECT_EQ(pixel(149, 5), cellColor(1, 0)) << "the top edge ends at 150";
    EXPECT_EQ(pixel(150, 75), cellColor(2, 2)) << "the bottom-right corner starts at 150, 70";
    EXPECT_EQ(pixel(149, 69), cellColor(1, 1));
    EXPECT_EQ(pixel(5, 69), cellColor(0, 1)) << "the left edge reaches down to 70";
    EXPECT_EQ(pixel(5, 70), cellColor(0, 2));
    // Black at alpha 0.5 over white leaves blue near 128; painted twice it would be near 64.
    EXPECT_NEAR(cellColor(1, 1) & 0xFF, 128, 1) << "the half-transparent centre is painted once";
    // The square, local x 20..25 and y 15..20, is scaled 4 x 2 to x 80..100 and y 30..40.
    EXPECT_EQ(pixel(85, 35), 0xFFFF0000u) << "the other child scales with the sprite: 80 to 100";
    EXPECT_EQ(pixel(79, 35), cellColor(1, 1));
    EXPECT_EQ(pixel(100, 35), cellColor(1, 1));
}

}  // namespace
}  // namespace view::render
