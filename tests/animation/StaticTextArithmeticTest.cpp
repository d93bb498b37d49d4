#include <gtest/gtest.h>

#include <vector>

#include "animation/AnimFontSymbol.h"
#include "animation/StaticTextDrawing.h"
#include "animation/records/RecordReaders.h"
#include "kit/core/Json.h"
#include "kit/view/display/Graphics.h"
#include "tests/animation/SpriteTestLibrary.h"

namespace anim {
namespace {

using core::json::parse;
namespace display = view::display;
using Drawn = display::Graphics;

// Glyph 0 moves to (100, -700) font units and draws a line to (200, -700); glyph 1 only moves to (0, 0).
constexpr const char* FONT = R"({"type": 3, "id": 1, "codes": [65, 66],
    "glyphs": [[1, 0, 1, 8, 2000, -14000, 7, 4000, -14000, 5], [8, 0, 0]]})";

// Offsets, advances and the glyph scale are twentieths of a pixel multiplied by 0.05, which is not
// always the quotient by 20 to the last bit: 3 × 0.05 is 0.15000000000000002, 3 / 20 is 0.15.
TEST(StaticTextArithmetic, TwentiethsArePixelsTimesAFiftieth) {
    sprite_test::SpriteTestLibrary test;
    (*test.library->symbols)[1] = readFontRecord(parse(FONT));
    Drawn graphics;
    StaticTextDrawing drawing(graphics, test.library, {}, 100);
    drawing.drawRecord(parse(R"({"fontID": 1, "color": -16777216, "offset": [3, 6], "fontHeight": 3072,
        "glyphs": [0, 1], "advances": [3, 0]})"));

    const double twentieth = 0.05;
    const double x = 3 * twentieth;
    const double y = 6 * twentieth;
    const double scale = 3072 * 0.0009765625 * twentieth;
    ASSERT_NE(x, 3 / 20.0);
    ASSERT_NE(scale, 3072 * 0.0009765625 / 20);
    const std::vector<Drawn::Command> expected{
        Drawn::BeginFill{display::SolidFill{0, 1}},
        Drawn::MoveTo{{x + 100 * scale, y + -700 * scale}},
        Drawn::LineTo{{x + 200 * scale, y + -700 * scale}},
        Drawn::EndFill{},
        Drawn::MoveTo{{x + 3 * twentieth, y}},
    };
    EXPECT_EQ(graphics.commands(), expected);
}

}  // namespace
}  // namespace anim
