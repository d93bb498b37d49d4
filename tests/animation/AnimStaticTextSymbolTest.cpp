/*
 * Checks reading static text records and drawing them. readStaticTextRecord keeps the raw records
 * array and the matrix. The first _createObject walks the records through StaticTextDrawing, which
 * looks up each font in the library, emits scaled glyph outlines as Graphics commands and builds
 * the text. It then drops the records and keeps the result in rendered, which later instances
 * share. The last two tests drive StaticTextDrawing and appendCharacter directly, for the command
 * limit and the UTF-8 encoding.
 */
#include "animation/AnimStaticTextSymbol.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "animation/AnimFontSymbol.h"
#include "animation/AnimLibrary.h"
#include "animation/StaticTextDrawing.h"
#include "animation/records/RecordReaders.h"
#include "kit/core/Json.h"
#include "kit/view/display/Graphics.h"
#include "kit/view/text/StaticText.h"
#include "tests/animation/SpriteTestLibrary.h"

namespace anim {
namespace {

using core::json::parse;
namespace display = view::display;
using Drawn = display::Graphics;
using Drawing = std::vector<Drawn::Command>;

// Builders for the expected Graphics commands, so each case reads as fill, move, line and endFill.
Drawn::Command fill(std::uint32_t color, double alpha) {
    return Drawn::BeginFill{display::SolidFill{color, alpha}};
}
Drawn::Command move(double x, double y) {
    return Drawn::MoveTo{{x, y}};
}
Drawn::Command line(double x, double y) {
    return Drawn::LineTo{{x, y}};
}
const Drawn::Command endFill = Drawn::EndFill{};

// Font 1: glyph 0 "A" is a fill of its own red with a move to (100, -700) and a line to
// (200, -700); glyph 1 "B" a bare move to (0, 0); glyph 2 the euro sign with a move to (1024, 1024)
// between a gradient and a bitmap fill; glyph 3 has a code but no outline; glyph 4 a 2-pixel blue
// line style. Symbol 5 is not a font.
constexpr const char* FONT = R"({"type": 3, "id": 1, "codes": [65, 66, 8364, 67, 68],
    "glyphs": [[1, 16711680, 1, 8, 2000, -14000, 7, 4000, -14000, 5],
               [8, 0, 0],
               [2, "linear", [0], [1], [0], null, "pad", "rgb", 0, 8, 20480, 20480, 0, 3, null, 1, 1],
               null,
               [6, 2, 255, 1, null, null, null, null]]})";

class AnimStaticTextSymbolTest : public ::testing::Test {
protected:
    // Font 1 is stored straight into the library's symbol map, and shape 5 gives an id whose
    // symbol is no font.
    void SetUp() override {
        (*test.library->symbols)[1] = readFontRecord(parse(FONT));
        test.addShape(5);
    }

    // Reads the record and stores it in the library under its own id, so an instance can be made
    // from it.
    std::shared_ptr<AnimStaticTextSymbol> textOf(const std::string& record) {
        auto symbol = readStaticTextRecord(parse(record));
        (*test.library->symbols)[symbol->id] = symbol;
        return symbol;
    }

    // Makes an instance and casts it; null means _createObject gave something other than
    // StaticText.
    std::shared_ptr<view::text::StaticText> drawn(const std::shared_ptr<AnimStaticTextSymbol>& symbol) {
        return std::dynamic_pointer_cast<view::text::StaticText>(symbol->_createObject(test.library));
    }

    sprite_test::SpriteTestLibrary test;
};

TEST_F(AnimStaticTextSymbolTest, ReadsIdMatrixAndTheRecordsThemselves) {
    const core::Value data = parse(R"({"type": 6, "id": "9", "className": "Title",
        "matrix": [2, 0, 0, 2, 210.9, 400], "records": [{"fontID": 1}]})");
    const auto symbol = readStaticTextRecord(data);
    EXPECT_EQ(symbol->id, 9);
    EXPECT_FALSE(symbol->className);
    // The translation is truncated to whole twentieths first: 210.9 reads as 210, so 210 / 20 =
    // 10.5, and 400 / 20 = 20. The className key is not taken.
    EXPECT_EQ(symbol->matrix, (view::geom::Matrix{2, 0, 0, 2, 10.5, 20}));
    // records holds the record's own array, unparsed, until the first drawing.
    EXPECT_EQ(symbol->records, data.field("records").asArray());
    EXPECT_FALSE(symbol->rendered);

    // A records value that is an object and a matrix that is a number both leave the fields empty.
    const auto bare = readStaticTextRecord(parse(R"({"records": {"fontID": 1}, "matrix": 5})"));
    EXPECT_FALSE(bare->matrix);
    EXPECT_FALSE(bare->records);
}

struct DrawingCase {
    const char* name;
    const char* record;  // the static text record
    Drawing expected;
    std::string text;
};

TEST_F(AnimStaticTextSymbolTest, DrawsTheRecordsAsScaledOutlinesInTheRunningColour) {
    // Worked numbers: font height 20480 scales outlines by 1 and 10240 by 0.5, and offsets and
    // advances are in twentieths. In the first case the matrix translation (200, 400) puts the pen
    // at (10, 20), and the offset (200, 400) adds (10, 20), giving (20, 40). The outline point
    // (100, -700) therefore lands at (120, -660), and the advance 300 moves the pen 15, so the
    // second A starts at (135, -660).
    const DrawingCase cases[] = {
        {"offset from the matrix translation at scale 1, then an advance",
         R"({"matrix": [1, 0, 0, 1, 200, 400], "records": [{"fontID": 1, "offset": [200, 400],
             "color": -16777216, "fontHeight": 20480, "glyphs": [0, 0], "advances": [300, 300]}]})",
         {fill(0, 1), move(120, -660), line(220, -660), endFill, fill(0, 1), move(135, -660), line(235, -660), endFill},
         "AA"},
        {"the matrix's scale is not applied",
         R"({"matrix": [2, 0, 0, 2, 200, 400], "records": [{"fontID": 1, "color": -16777216,
             "fontHeight": 10240, "glyphs": [0]}]})",
         {fill(0, 1), move(60, -330), line(110, -330), endFill},
         "A"},
        {"without a colour the fill is white at alpha 0",
         R"({"matrix": [1, 0, 0, 1, 0, 0], "records": [{"fontID": 1, "fontHeight": 20480, "glyphs": [0]}]})",
         {fill(0xFFFFFF, 0), move(100, -700), line(200, -700), endFill},
         "A"},
        {"colour, font and pen run on; a font that is not one stops drawing and moving",
         R"({"matrix": [1, 0, 0, 1, 0, 0], "records": [
             {"fontID": 1, "color": 2147483647, "fontHeight": 20480, "glyphs": [1], "advances": [200]},
             {"fontHeight": 20480, "glyphs": [1, 1], "advances": [100, 100]},
             {"fontID": 5, "fontHeight": 20480, "glyphs": [0], "advances": [5000]},
             {"fontHeight": 20480, "glyphs": [1], "advances": [5000]},
             {"fontID": 1, "fontHeight": 20480, "glyphs": [1]},
             {"fontID": 99, "offset": [400, 400]},
             {"fontID": 1, "glyphs": [0]}]})",
         {move(0, 0), move(10, 0), move(15, 0), move(20, 0), fill(0xFFFFFF, 127 / 255.0), move(20, 20), line(20, 20),
          endFill},
         "BBBBA"},
        {"a colour written unsigned keeps its alpha byte",
         R"({"records": [{"fontID": 1, "color": 4278190335, "fontHeight": 20480, "glyphs": [1, 0]},
             {"color": 2147483648.9, "glyphs": [0]}, {"color": 4294967296, "glyphs": [0]}]})",
         {move(0, 0), fill(0x0000FF, 1), move(100, -700), line(200, -700), endFill, fill(0, 128 / 255.0), move(0, 0),
          line(0, 0), endFill, fill(0xFFFFFF, 127 / 255.0), move(0, 0), line(0, 0), endFill},
         "BAAA"},
        {"nulls are not held and read 0 inside arrays",
         R"({"matrix": [1, 0, 0, 1, 20, 20], "records": [null,
             {"fontID": 1, "offset": [null, 200], "color": null, "fontHeight": 20480, "glyphs": [null, 1],
              "advances": [null, 20]},
             {"fontID": null, "offset": null, "glyphs": [1], "advances": null}]})",
         {fill(0xFFFFFF, 0), move(101, -689), line(201, -689), endFill, move(1, 11), move(2, 11)},
         "ABB"},
        {"glyphs outside the font add the character 0 and draw nothing",
         R"({"records": [{"fontID": 1, "fontHeight": 20480, "glyphs": [3, 5, -1, 2147483648, 1e10, 1],
             "advances": [20, 20, 20, 20, 20, 20]}]})",
         {move(5, 0)},
         std::string("C\0\0\0\0B", 6)},
        {"a gradient or bitmap fill of an outline is left out, its path kept",
         R"({"records": [{"fontID": 1, "fontHeight": 20480, "glyphs": [2]}]})",
         {move(1024, 1024)},
         "\xE2\x82\xAC"},
        {"a line style is drawn unscaled",
         R"({"records": [{"fontID": 1, "fontHeight": 2048, "glyphs": [4]}]})",
         {Drawn::SetLineStyle{display::LineStyle{2, 255}}},
         "D"},
        {"without a font height every point falls on the pen",
         R"({"matrix": [1, 0, 0, 1, 100, 100], "records": [{"fontID": 1, "glyphs": [0]}]})",
         {fill(0xFFFFFF, 0), move(5, 5), line(5, 5), endFill},
         "A"},
        {"records that are not an array draw nothing", R"({"records": {"fontID": 1, "glyphs": [0]}})", {}, ""},
        {"no records", R"({"matrix": [1, 0, 0, 1, 0, 0]})", {}, ""},
        {"no matrix and no glyphs", R"({"records": [{"fontID": 1, "glyphs": 0}, {"glyphs": "0"}]})", {}, ""},
    };
    // In the fourth case the pen goes 0, 10, 15, 20 across the B glyphs. The records on symbol 5
    // neither draw, add text nor advance. The offset (400, 400) then puts the pen at (20, 20), and
    // the final A, with no font height of its own, collapses onto that point.
    for (const DrawingCase& drawingCase : cases) {
        SCOPED_TRACE(drawingCase.name);
        const auto symbol = textOf(drawingCase.record);
        const auto object = drawn(symbol);
        ASSERT_TRUE(object);
        // In the out-of-range case each of the six glyphs advances one pixel (20 twentieths),
        // drawn or not, so B lands at (5, 0). Glyph 3 has a code, C, but no outline, and the four
        // invalid indices each add character 0.
        EXPECT_EQ(object->_graphics()->commands(), drawingCase.expected);
        EXPECT_EQ(object->text(), drawingCase.text);
        // After drawing, the raw records are released and the result is kept in rendered, whose
        // text matches the instance's.
        EXPECT_FALSE(symbol->records);
        ASSERT_TRUE(symbol->rendered);
        EXPECT_EQ(symbol->rendered->text(), drawingCase.text);
    }
}

TEST_F(AnimStaticTextSymbolTest, AFontWithoutCodesOrOutlinesStillAdvances) {
    (*test.library->symbols)[2] = readFontRecord(parse(R"({"id": 2})"));
    // Font 2 has only an id. Glyphs 0 and 7 draw nothing and add character 0, but each advance of
    // 40 still moves the pen 2, so font 1's B starts at (4, 0).
    const auto object = drawn(textOf(R"({"records": [{"fontID": 2, "fontHeight": 20480, "glyphs": [0, 7],
        "advances": [40, 40]}, {"fontID": 1, "glyphs": [1]}]})"));
    EXPECT_EQ(object->_graphics()->commands(), (Drawing{move(4, 0)}));
    EXPECT_EQ(object->text(), std::string("\0\0B", 3));
}

TEST_F(AnimStaticTextSymbolTest, LaterInstancesShareTheFirstDrawing) {
    const auto symbol = textOf(R"({"id": 8, "records": [{"fontID": 1, "color": -16777216, "fontHeight": 20480,
        "glyphs": [0, 1], "advances": [300]}]})");
    const auto first = drawn(symbol);
    // Later instances never look at the library again.
    test.library->symbols->erase(1);
    const auto second = drawn(symbol);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    // Each instance gets its own Graphics object, yet both read one command list, so nothing was
    // drawn again after font 1 was erased.
    EXPECT_NE(second->_graphics(), first->_graphics());
    EXPECT_EQ(second->text(), "AB");
    EXPECT_EQ(&second->_graphics()->commands(), &first->_graphics()->commands()) << "the drawing is shared";
    // Five commands: four for A (fill, move, line, end fill) and one move for B.
    EXPECT_EQ(second->_graphics()->commands().size(), 5u);

    // Clearing one instance's Graphics leaves the shared drawing untouched, both for the first
    // instance and for any made later.
    second->_graphics()->clear();
    EXPECT_EQ(first->_graphics()->commands().size(), 5u);
    EXPECT_EQ(drawn(symbol)->_graphics()->commands().size(), 5u);
}

TEST(StaticTextDrawingTest, StopsDrawingGlyphsThatPassTheCommandLimit) {
    sprite_test::SpriteTestLibrary test;
    (*test.library->symbols)[1] = readFontRecord(parse(FONT));
    Drawn graphics;
    // The last argument, 7, is the command limit under test.
    StaticTextDrawing drawing(graphics, test.library, {}, 7);
    // Glyph 0 has 4 commands, glyph 1 one: 0 and 1 fit, the second 0 does not, the
    // next two 1s do, and nothing more.
    drawing.drawRecord(parse(R"({"fontID": 1, "fontHeight": 20480, "glyphs": [0, 1, 0, 1, 1, 1]})"));
    // Counting: A gives 4 and B 1, making 5. The next A would reach 9 and is skipped, the two B
    // after it reach 7, and the last B would reach 8. The text still records every glyph, drawn or
    // skipped.
    EXPECT_EQ(graphics.commands().size(), 7u);
    EXPECT_EQ(drawing.text(), "ABABBB");
    // The font carries over from the earlier record; at the limit the new B adds text but no
    // command.
    drawing.drawRecord(parse(R"({"glyphs": [1]})"));
    EXPECT_EQ(graphics.commands().size(), 7u);
    EXPECT_EQ(drawing.text(), "ABABBBB");
}

TEST(StaticTextDrawingTest, EncodesCharacterCodesAsUtf8) {
    const struct {
        std::int32_t code;
        std::string expected;
    } cases[] = {
        {0, std::string(1, '\0')},
        {0x41, "A"},
        {0xE9, "\xC3\xA9"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        // No character: the replacement character.
        {-1, "\xEF\xBF\xBD"},
        {0xD800, "\xEF\xBF\xBD"},
        {0x110000, "\xEF\xBF\xBD"},
        {2147483647, "\xEF\xBF\xBD"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.code);
        std::string text;
        // Code 0 gives a real NUL byte. Negative codes, a surrogate such as 0xD800 and anything
        // above 0x10FFFF give U+FFFD, encoded as three bytes.
        appendCharacter(text, testCase.code);
        EXPECT_EQ(text, testCase.expected);
    }
}

}  // namespace
}  // namespace anim
