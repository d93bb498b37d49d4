#include <vector>

#include "kit/view/display/Sprite.h"
#include "tests/view/render/RenderCases.h"
#include "tests/view/render/RenderSceneParts.h"

namespace view::render::testing {
namespace {

using display::BlendMode;
using display::Graphics;

constexpr int CELL = 64;

// A grey ramp from black to white above four bands of red, green, blue and yellow.
std::shared_ptr<display::Shape> backdrop() {
    return shapeAt(0, 0, [](Graphics& g) {
        g.beginGradientFill(display::GradientType::Linear, {0x000000, 0xFFFFFF}, {1, 1}, {0, 255},
                            geom::Matrix::gradientBox(CELL, CELL / 2));
        g.drawRect(0, 0, CELL, CELL / 2);
        g.endFill();
        const std::uint32_t bands[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
        for (int band = 0; band < 4; ++band) {
            g.beginFill(bands[band]);
            g.drawRect(band * CELL / 4, CELL / 2, CELL / 4, CELL / 2);
            g.endFill();
        }
    });
}

// An orange disc and a half-transparent blue square over part of it.
std::shared_ptr<display::Shape> blended(BlendMode mode) {
    auto shape = shapeAt(8, 8, [](Graphics& g) {
        g.beginFill(0xFF8040);
        g.drawCircle(20, 20, 20);
        g.endFill();
        g.beginFill(0x2040FF, 0.5);
        g.drawRect(24, 24, 24, 24);
        g.endFill();
    });
    shape->setBlendMode(mode);
    return shape;
}

// Every mode in a cell of its own, row by row: normal, layer, multiply, screen, lighten; darken,
// difference, add, subtract, invert; alpha, erase, overlay, hardlight, shader. Each cell is a layer
// holding the backdrop and the blended shape, so alpha and erase have a group to act on.
RenderScene everyMode() {
    const BlendMode modes[] = {BlendMode::Normal,   BlendMode::Layer,     BlendMode::Multiply,   BlendMode::Screen,
                               BlendMode::Lighten,  BlendMode::Darken,    BlendMode::Difference, BlendMode::Add,
                               BlendMode::Subtract, BlendMode::Invert,    BlendMode::Alpha,      BlendMode::Erase,
                               BlendMode::Overlay,  BlendMode::Hardlight, BlendMode::Shader};
    auto root = display::Sprite::create();
    int index = 0;
    for (const BlendMode mode : modes) {
        auto cell = display::Sprite::create();
        cell->setBlendMode(BlendMode::Layer);
        cell->setX(4 + (index % 5) * (CELL + 4));
        cell->setY(4 + (index / 5) * (CELL + 4));
        cell->addChild(backdrop());
        cell->addChild(blended(mode));
        root->addChild(cell);
        ++index;
    }
    return sceneOf(5 * (CELL + 4) + 4, 3 * (CELL + 4) + 4, root);
}

}  // namespace

const std::vector<RenderCase>& blendRenderCases() {
    static const std::vector<RenderCase> cases = {
        {"blend_modes", everyMode},
    };
    return cases;
}

}  // namespace view::render::testing
