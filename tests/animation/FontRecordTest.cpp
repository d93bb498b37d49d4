/*
 * Tests how readFontRecord turns parsed JSON into a font symbol: how each key is converted, what
 * defaults remain for empty, null or wrongly typed records, and how the "glyphs" array becomes a
 * list of optional outlines. Further tests check that glyph and code lookups outside the font find
 * nothing, and that a font placed on a sprite's frame adds no child. Each test parses JSON text
 * with core::json::parse and checks the fields or methods of the returned font.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "animation/AnimFontSymbol.h"
#include "animation/AnimLibrary.h"
#include "animation/records/RecordReaders.h"
#include "kit/core/Json.h"
#include "tests/animation/SpriteTestLibrary.h"

namespace anim {

namespace {

using Command = AnimShapeCommand;
using core::json::parse;
using Outlines = std::optional<std::vector<AnimFontSymbol::GlyphOutline>>;

TEST(FontRecordTest, ReadsEveryKeyWithItsConversionButNoClassName) {
    // Each value is converted: "20" reads as 20, null as 0, 3.9 as 3, and 905.7 as 905. className
    // is given here but expected to stay unset.
    const auto font = readFontRecord(parse(R"({"type": 3, "id": "7", "className": "Embedded",
        "advances": [100, "20", null, 3.9], "ascent": 905.7, "bold": 1, "codes": [65, 66],
        "descent": "212", "italic": "0", "leading": true, "name": 12, "glyphs": [[5]]})"));
    EXPECT_EQ(font->id, 7);
    EXPECT_FALSE(font->className);
    EXPECT_EQ(font->advances, (std::vector<std::int32_t>{100, 20, 0, 3}));
    EXPECT_EQ(font->ascent, 905);
    EXPECT_TRUE(font->bold);
    EXPECT_EQ(font->codes, (std::vector<std::int32_t>{65, 66}));
    EXPECT_EQ(font->descent, 212);
    EXPECT_FALSE(font->italic);
    EXPECT_EQ(font->leading, 1);
    EXPECT_EQ(font->name, "12");
    EXPECT_EQ(font->glyphs, (Outlines{{AnimShapeCommandList{Command::EndFill{}}}}));
}

TEST(FontRecordTest, AnEmptyRecordLeavesEveryFieldAtItsStart) {
    // "null", and keys whose values have the wrong shape, such as a number for "advances", must
    // leave the same defaults as "{}".
    for (const char* record : {"{}", "null", R"({"advances": 5, "codes": "65"})"}) {
        SCOPED_TRACE(record);
        const auto font = readFontRecord(parse(record));
        EXPECT_EQ(font->id, 0);
        EXPECT_FALSE(font->advances);
        EXPECT_EQ(font->ascent, 0);
        EXPECT_FALSE(font->bold);
        EXPECT_FALSE(font->codes);
        EXPECT_FALSE(font->name);
        EXPECT_FALSE(font->glyphs);
    }
}

TEST(FontRecordTest, ReadsOneOutlinePerArrayAndEndsAfterTheLastArray) {
    const AnimShapeCommandList move = {Command::MoveTo{0, 0}};
    const AnimShapeCommandList line = {Command::LineTo{1, 1}};
    const std::vector<AnimFontSymbol::GlyphOutline> none;
    // Outlines are read until the first entry that is neither an array nor null. Nulls between
    // arrays stay as empty slots, but nulls after the last array are dropped, so "[[], null]"
    // gives one outline and "[null, 3]" gives none.
    const struct {
        const char* glyphs;
        Outlines expected;
    } cases[] = {
        {"[[8, 0, 0], null, [7, 20, 20]]", Outlines{{move, std::nullopt, line}}},
        {"[[5], 7]", Outlines{{AnimShapeCommandList{Command::EndFill{}}}}},
        {"[null, [8, 0, 0], 5, {}, null]", Outlines{{std::nullopt, move}}},
        {"[[], null]", Outlines{{AnimShapeCommandList{}}}},
        {"[null, 3]", none},
        {"[]", none},
        // A "glyphs" key that holds no list gives a font without outlines, not a missing list.
        {"null", none},
        {"[8, 0, 0]", none},
        {R"("8 0 0")", none},
        {R"({"0": [5]})", none},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.glyphs);
        // Each case's glyphs text is spliced in as the value of "glyphs" in a record with id 1.
        const auto font = readFontRecord(parse(std::string(R"({"id": 1, "glyphs": )") + testCase.glyphs + "}"));
        EXPECT_EQ(font->glyphs, testCase.expected);
    }
}

TEST(FontRecordTest, GlyphLookupsOutsideTheFontFindNothing) {
    const auto font = readFontRecord(parse(R"({"codes": [65, 66], "glyphs": [[5], null]})"));
    ASSERT_TRUE(font->glyphOutline(0));
    EXPECT_EQ(font->characterCode(1), 66);
    // Glyph 1 has a code but a null outline.
    for (const std::int64_t index : {std::int64_t{1}, std::int64_t{2}, std::int64_t{-1}, std::int64_t{1} << 31}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(font->glyphOutline(index));
    }
    // Index 2 is past both lists, -1 is negative, and 2^31 does not fit in 32 bits. Each must give
    // code 0 rather than read out of range.
    for (const std::int64_t index : {std::int64_t{2}, std::int64_t{-1}, std::int64_t{1} << 31}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(font->characterCode(index), 0);
    }
    const auto bare = readFontRecord(parse("{}"));
    EXPECT_FALSE(bare->glyphOutline(0));
    EXPECT_EQ(bare->characterCode(0), 0);
}

TEST(FontRecordTest, APlacedFontMakesNoChild) {
    sprite_test::SpriteTestLibrary test;
    auto font = readFontRecord(parse(R"({"id": 3, "glyphs": [[5]]})"));
    (*test.library->symbols)[3] = font;
    // A font asked for its own display object gives nullptr.
    EXPECT_EQ(font->_createObject(test.library), nullptr);
    test.addShape(4);
    // The frame places both the font symbol 3 and the shape 4. Only the shape yields a child, so
    // the clip counts one.
    test.addSprite(
        sprite_test::sprite(10, {sprite_test::frame({sprite_test::place(1, 3, 1), sprite_test::place(2, 4, 2)})}));
    const auto clip = test.clip(10);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->numChildren(), 1);
}

}  // namespace
}  // namespace anim
