/*
 * Checks how a dynamic text record is read into an AnimDynamicTextSymbol and how _createObject
 * turns it into a TextField: the box and offsets from rect, the flags, the default text format,
 * font resolution against registered fonts, and the missing-font warning given once per name.
 * Lengths in the record are twentieths of a pixel, and the tests fix where they are truncated and
 * where they are rounded. Font registrations and the warned-name table are static, so each test
 * resets them. The last test covers RegularExpression with the same letters-only pattern the font
 * match describes.
 */
#include "animation/AnimDynamicTextSymbol.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "animation/AnimFontSymbol.h"
#include "animation/AnimLibrary.h"
#include "animation/RegularExpression.h"
#include "animation/records/RecordReaders.h"
#include "kit/core/Json.h"
#include "kit/view/text/Font.h"
#include "kit/view/text/TextField.h"

namespace anim {
namespace {

using view::text::TextField;
using view::text::TextFormatAlign;

// Reads a dynamic text record given as JSON and builds its field with a library holding a font
// symbol of id 9 (ascent 18432, descent 4096) and a shape-less symbol of id 8.
class DynamicTextTest : public testing::Test {
protected:
    void SetUp() override {
        // Registrations and warned names outlive a test; clearing them keeps an earlier test from
        // changing resolution or suppressing a warning here.
        view::text::Font::_reset();
        TextField::_missingFontWarning().clear();
        library = AnimLibrary::create("data", "dynamic-text-test");
        // A new library has no symbol table; emplace gives an empty one so ids can be entered. Id
        // 9 is the font; id 8 is a symbol of another kind, for the case where fontID points at
        // something that is no font.
        library->symbols.emplace();
        (*library->symbols)[9] = readFontRecord(core::json::parse(R"({"id": 9, "ascent": 18432, "descent": 4096})"));
        (*library->symbols)[8] = std::make_shared<AnimSymbol>();
    }
    void TearDown() override { view::text::Font::_reset(); }

    static std::shared_ptr<AnimDynamicTextSymbol> read(const std::string& json) {
        return std::dynamic_pointer_cast<AnimDynamicTextSymbol>(readDynamicTextRecord(core::json::parse(json)));
    }
    std::shared_ptr<TextField> build(const std::string& json) {
        // Builds with the fixture's library so that fontID can be looked up there.
        return std::dynamic_pointer_cast<TextField>(read(json)->_createObject(library));
    }
    static void registerFonts(const std::vector<std::string>& names) {
        for (const auto& name : names) view::text::Font::registerFont(std::make_shared<view::text::Font>(name));
    }

    AnimLibraryPtr library;
};

TEST_F(DynamicTextTest, ReadsEveryKeyOfTheRecord) {
    // Numbers given as text (color, leading, indent) are read as values, not rejected.
    const auto symbol = read(R"({"id": 4, "align": "center", "border": 1, "color": "255", "fontHeight": 250.7,
        "fontID": 9, "fontName": "Quill", "html": true, "indent": 40, "input": true, "leading": "60",
        "leftMargin": 20, "multiline": true, "password": true, "rightMargin": 30, "selectable": true,
        "text": "hi", "wordWrap": true, "rect": [100, 40, 2000, 500], "className": "Ignored"})");
    EXPECT_EQ(symbol->id, 4);
    EXPECT_EQ(symbol->align, "center");
    EXPECT_TRUE(symbol->border && symbol->html && symbol->input && symbol->multiline && symbol->password &&
                symbol->selectable && symbol->wordWrap);
    EXPECT_EQ(core::toText(symbol->color), "255");
    // 250.7 is truncated to 250 on reading.
    EXPECT_EQ(symbol->fontHeight, 250);
    EXPECT_EQ(symbol->fontID, 9);
    EXPECT_EQ(symbol->fontName, "Quill");
    EXPECT_EQ(core::toInt(symbol->indent), 40);
    EXPECT_EQ(symbol->text, "hi");
    // A dynamic text record does not keep its className.
    EXPECT_EQ(symbol->className, std::nullopt);
    // rect is x, y, width, height in twentieths: 100/20 = 5, 40/20 = 2, 2000/20 = 100, 500/20 =
    // 25. The third element is a width, not a right edge, since (2000 - 100)/20 would give 95.
    EXPECT_DOUBLE_EQ(symbol->x, 5);
    EXPECT_DOUBLE_EQ(symbol->y, 2);
    EXPECT_DOUBLE_EQ(symbol->width, 100);
    EXPECT_DOUBLE_EQ(symbol->height, 25);
}

TEST_F(DynamicTextTest, AMissingRectOrElementReadsZero) {
    // No rect, a null rect, elements that are null or text, and a rect that is no array. Only the
    // third case has a readable element, the width 60/20 = 3.
    for (const char* json : {R"({"id": 1})", R"({"rect": null})", R"({"rect": [null, "x", 60]})", R"({"rect": 7})"}) {
        const auto symbol = read(json);
        EXPECT_EQ(symbol->x, 0) << json;
        EXPECT_EQ(symbol->y, 0) << json;
        EXPECT_EQ(symbol->width, std::string(json).find("60") != std::string::npos ? 3 : 0) << json;
        EXPECT_EQ(symbol->height, 0) << json;
        const auto field = build(json);
        // Each field is still built, with a zero-height box.
        EXPECT_EQ(field->boxHeight(), 0) << json;
    }
}

TEST_F(DynamicTextTest, BuildsTheFieldFromTheRecord) {
    const auto field = build(R"({"rect": [100, 40, 2000, 500], "multiline": true, "wordWrap": true,
        "password": true, "border": true, "input": true, "text": "a<b>c</b>"})");
    EXPECT_DOUBLE_EQ(field->boxWidth(), 100);
    EXPECT_DOUBLE_EQ(field->boxHeight(), 25);
    EXPECT_DOUBLE_EQ(field->_offsetX(), 5);
    EXPECT_DOUBLE_EQ(field->_offsetY(), 2);
    EXPECT_TRUE(field->multiline() && field->wordWrap() && field->displayAsPassword());
    // Setting a border turns the background on as well.
    EXPECT_TRUE(field->border() && field->background());
    EXPECT_EQ(field->type(), view::text::TextFieldType::INPUT);
    // selectable is false because this record does not set it.
    EXPECT_FALSE(field->selectable());
    // html is not set, so the tags stay in the text as typed.
    EXPECT_EQ(field->text(), "a<b>c</b>");

    const auto plain = build(R"({"selectable": true})");
    EXPECT_FALSE(plain->border() || plain->background());
    EXPECT_EQ(plain->type(), view::text::TextFieldType::DYNAMIC);
    EXPECT_TRUE(plain->selectable());
    // With no text key the field's text is empty.
    EXPECT_EQ(plain->text(), "");
}

TEST_F(DynamicTextTest, HtmlTextGoesThroughTheHtmlReader) {
    const auto field = build(R"({"html": true, "text": "a<b>c</b> &amp; d"})");
    // The html reader drops the tags and decodes the entity, and character 1, the c, carries bold
    // from its tag.
    EXPECT_EQ(field->text(), "ac & d");
    EXPECT_TRUE(field->styledText().formatAt(1, {}).bold.value_or(false));
}

TEST_F(DynamicTextTest, SizeRoundsHalvesUp) {
    // fontHeight in twentieths, halves rounded upward: 250 gives 12.5, so 13; 230 gives 11.5, so
    // 12; 249 gives 12.45, so 12; -250 gives -12.5, so -12.
    const std::vector<std::pair<int, int>> cases = {{250, 13}, {230, 12}, {249, 12}, {0, 0}, {-250, -12}};
    for (const auto& [fontHeight, size] : cases) {
        const auto field = build(R"({"fontHeight": )" + std::to_string(fontHeight) + "}");
        EXPECT_EQ(field->defaultTextFormat().size, size) << fontHeight;
    }
}

TEST_F(DynamicTextTest, AscentAndDescentComeFromTheFontSymbol) {
    const auto withFont = build(R"({"fontID": 9})")->defaultTextFormat();
    // Both values come from the font symbol of id 9 entered in SetUp.
    EXPECT_DOUBLE_EQ(*withFont._ascent, 0.9);
    EXPECT_DOUBLE_EQ(*withFont._descent, 0.2);
    // A symbol that is no font, an id with no symbol and no fontID all leave ascent and descent
    // unset.
    for (const char* json : {R"({"fontID": 8})", R"({"fontID": 77})", R"({})"}) {
        const auto format = build(json)->defaultTextFormat();
        EXPECT_FALSE(format._ascent || format._descent) << json;
    }
}

TEST_F(DynamicTextTest, ColourKeepsTheLowerTwentyFourBits) {
    EXPECT_EQ(build(R"({"color": 16711680})")->defaultTextFormat().color, 0xFF0000u);
    // The top eight bits are dropped, leaving the low twenty-four.
    EXPECT_EQ(build(R"({"color": 1895825407})")->defaultTextFormat().color, 0xFFFFFFu);  // 0x70FFFFFF
    // Colour text in hex notation comes out as 0.
    EXPECT_EQ(build(R"({"color": "0x10"})")->defaultTextFormat().color, 0u);
    // No colour leaves the kit's default black.
    EXPECT_EQ(build(R"({})")->defaultTextFormat().color, 0u);
}

TEST_F(DynamicTextTest, AlignmentSetsCodesAndEnablesMargins) {
    struct Case {
        const char* json;
        std::optional<TextFormatAlign> align;
        int leftMargin;
    };
    // Margins are twentieths truncated toward zero, unlike the rounded size: 30 gives 1.5, so 1;
    // -30 gives -1; 45 gives 2.25, so 2. They apply only when align is present. The unknown
    // spelling Center still counts and maps to LEFT, but without align the set leftMargin stays 0.
    const Case cases[] = {
        {R"({"align": "center", "leftMargin": 30})", TextFormatAlign::CENTER, 1},
        {R"({"align": "right", "leftMargin": -30})", TextFormatAlign::RIGHT, -1},
        {R"({"align": "justify", "leftMargin": 45})", TextFormatAlign::JUSTIFY, 2},
        {R"({"align": "left", "leftMargin": 45})", TextFormatAlign::LEFT, 2},
        {R"({"align": "Center", "leftMargin": 45})", TextFormatAlign::LEFT, 2},
        {R"({"leftMargin": 30})", TextFormatAlign::LEFT, 0},
    };
    for (const Case& each : cases) {
        const auto format = build(each.json)->defaultTextFormat();
        EXPECT_EQ(format.align, each.align) << each.json;
        EXPECT_EQ(format.leftMargin, each.leftMargin) << each.json;
    }
    const auto all =
        build(R"({"align": "left", "rightMargin": 59.9, "indent": "-41", "leading": 20})")->defaultTextFormat();
    // 59.9/20 = 2.995 truncates to 2, the text -41 gives -2.05, so -2, and leading 20 gives 1.
    EXPECT_EQ(all.rightMargin, 2);
    EXPECT_EQ(all.indent, -2);
    EXPECT_EQ(all.leading, 1);
}

TEST_F(DynamicTextTest, GenericAndEmptyFontNamesEmbedWithoutSearching) {
    for (const char* json : {R"({"fontName": "_sans"})", R"({"fontName": "_serif"})", R"({"fontName": "_typewriter"})",
                             R"({"fontName": ""})", R"({})"}) {
        // Output must stay empty: generic names and an empty or absent name are embedded without a
        // lookup or a warning.
        testing::internal::CaptureStdout();
        const auto field = build(json);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << json;
        EXPECT_TRUE(field->embedFonts()) << json;
    }
    // The generic name itself is kept as the format's font.
    EXPECT_EQ(build(R"({"fontName": "_sans"})")->defaultTextFormat().font, "_sans");
}

TEST_F(DynamicTextTest, FontNamesResolveExactlyThenByLettersOnlyPrefix) {
    // Registration order matters because the prefix search takes the first registered match.
    registerFonts({"Quill Bold 2", "Marsh", "Quill"});
    struct Case {
        const char* fontName;
        const char* resolved;
        bool embedded;
    };
    const Case cases[] = {
        {"Quill", "Quill", true},             // the exact name wins over the earlier prefix match
        {"QuillBold", "Quill Bold 2", true},  // letters only: "QuillBold"
        {"Mar", "Marsh", true},
        {"quill", "quill", false},            // case counts
        {"Quill Sans", "Quill Sans", false},  // the symbol's own name is not stripped
    };
    for (const Case& each : cases) {
        testing::internal::CaptureStdout();
        const auto field = build(std::string(R"({"fontName": ")") + each.fontName + "\"}");
        // The output is discarded here; the unresolved names print warnings, which
        // AMissingFontWarnsOncePerName checks.
        testing::internal::GetCapturedStdout();
        // An unresolved name keeps the symbol's own name and turns embedding off.
        EXPECT_EQ(field->defaultTextFormat().font, each.resolved) << each.fontName;
        EXPECT_EQ(field->embedFonts(), each.embedded) << each.fontName;
    }
}

TEST_F(DynamicTextTest, TheFirstPrefixMatchWinsAndItsRegisteredNameIsUsed) {
    registerFonts({"Quill Bold 2", "Quill"});
    // Qui is a prefix of both stripped names, QuillBold and Quill; the first registered wins, and
    // the format takes its full registered name.
    EXPECT_EQ(build(R"({"fontName": "Qui"})")->defaultTextFormat().font, "Quill Bold 2");
    view::text::Font::_reset();
    registerFonts({"QuillSans"});
    testing::internal::CaptureStdout();
    // Only the registered names are stripped: QuillSans does not start with Quill Sans (it has a
    // space), so the name stays unresolved and a warning is printed.
    EXPECT_EQ(build(R"({"fontName": "Quill Sans"})")->defaultTextFormat().font, "Quill Sans");
    EXPECT_NE(testing::internal::GetCapturedStdout(), "");
}

TEST_F(DynamicTextTest, AMissingFontWarnsOncePerName) {
    testing::internal::CaptureStdout();
    // Two symbols share the name Lost, and one of them is built twice, yet Lost is warned about
    // once; Gone adds the second line.
    const auto first = read(R"({"fontName": "Lost"})");
    const auto second = read(R"({"fontName": "Lost", "id": 2})");
    first->_createObject(library);
    first->_createObject(library);
    second->_createObject(library);
    build(R"({"fontName": "Gone"})");
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(),
        "[anim.AnimDynamicTextSymbol] WARNING: Could not find required font \"Lost\", it has not been embedded\n"
        "[anim.AnimDynamicTextSymbol] WARNING: Could not find required font \"Gone\", it has not been embedded\n");
    // Warned names are kept in a static table, which SetUp clears.
    EXPECT_TRUE(TextField::_missingFontWarning().at("Lost"));
    const auto field = std::dynamic_pointer_cast<TextField>(first->_createObject(library));
    // Later builds still leave the font unembedded, only without a new warning.
    EXPECT_FALSE(field->embedFonts());
}

TEST_F(DynamicTextTest, TextSetsAfterTheDefaultFormat) {
    // The first character carries size 20 (400/20) and colour 255, which holds only because the
    // text is set after the default format.
    const auto field = build(R"({"fontHeight": 400, "color": 255, "text": "x"})");
    const auto& format = field->styledText().formatAt(0, {});
    EXPECT_EQ(format.size, 20);
    EXPECT_EQ(format.color, 255u);
}

TEST(RegularExpressionTest, ReplacesFirstOrEveryMatch) {
    // The g flag replaces every match; the letters-only class also removes non-ASCII letters along
    // with digits, spaces and punctuation.
    EXPECT_EQ(RegularExpression("[^a-zA-Z]+", "g").replace("Quill Bold 2 é!", ""), "QuillBold");
    // Without g only the first match, the run " 1 ", is replaced.
    EXPECT_EQ(RegularExpression("[^a-zA-Z]+", "").replace("a 1 b 2", "-"), "a-b 2");
    // A lone $ in the replacement stays literal, and i lets b match B.
    EXPECT_EQ(RegularExpression("b", "gi").replace("aBcb", "$"), "a$c$");
    // An unbalanced pattern raises core::Error when it is constructed.
    EXPECT_THROW(RegularExpression("(", "g"), core::Error);
}

}  // namespace
}  // namespace anim
