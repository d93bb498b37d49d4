// Whole bundles whose library data is malformed, opened the way the render tool opens them: each must
// end in order, either a failed load with a clear text or a clip that draws what the readable part
// of the data holds (nothing at all where nothing is readable).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "animation/AnimStaticTextSymbol.h"
#include "kit/core/Json.h"
#include "kit/core/app/MainQueue.h"
#include "kit/view/display/MovieClip.h"
#include "kit/view/text/StaticText.h"
#include "tests/animation/support/BundleBuilder.h"
#include "tools/merrowin-render/BundleOpening.h"
#include "tools/merrowin-render/ClipRenderer.h"

namespace {

using test_support::BundleBuilder;
using test_support::FrameData;
using test_support::FrameObjectData;
using test_support::LibraryData;
using test_support::ShapeCommands;

constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t RED = 0xFFFF0000;
constexpr int STAGE_SIDE = 40;

// What opening a bundle came to: the error's text, or the root clip drawn on a 40 by 40 stage.
struct Outcome {
    std::optional<std::string> error;
    std::shared_ptr<view::display::MovieClip> clip;
    std::vector<std::uint32_t> pixels;  // premultiplied ARGB, row by row

    std::uint32_t pixel(int x, int y) const { return pixels.at(static_cast<std::size_t>(y * STAGE_SIDE + x)); }
    bool drewNothing() const {
        for (std::uint32_t value : pixels) {
            if (value != WHITE) return false;
        }
        return true;
    }
};

std::vector<std::uint32_t> pixelsOf(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    std::vector<std::uint32_t> pixels;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < STAGE_SIDE; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + stride * y);
        pixels.insert(pixels.end(), row, row + STAGE_SIDE);
    }
    return pixels;
}

Outcome open(const BundleBuilder& bundle) {
    Outcome outcome;
    try {
        auto library = render_tool::openBundleBytes(bundle.toBytes(), std::chrono::seconds(5));
        outcome.clip = render_tool::rootClip(*library);
        render_tool::ClipRenderer renderer(outcome.clip, STAGE_SIDE, STAGE_SIDE, 1);
        outcome.pixels = pixelsOf(renderer.render(1));
    } catch (const render_tool::OpenError& error) {
        outcome.error = error.what();
    }
    core::app::MainQueue::instance().drain();
    return outcome;
}

Outcome openData(const std::string& json) {
    BundleBuilder bundle;
    bundle.libraryDataText(json);
    return open(bundle);
}

Outcome openData(const LibraryData& data) {
    return openData(data.toJson());
}

// Where the data leaves the outcome to the library, either kind of order will do, but a load that
// never finishes will not, and neither will an error without a text.
void expectOrderly(const Outcome& outcome, const std::string& what) {
    if (outcome.error) {
        EXPECT_FALSE(outcome.error->empty()) << what;
        EXPECT_NE(*outcome.error, "null") << what;
        EXPECT_EQ(outcome.error->find("did not finish"), std::string::npos) << what << ": " << *outcome.error;
    } else {
        EXPECT_TRUE(outcome.drewNothing()) << what;
    }
}

std::string withSymbols(const std::string& symbols) {
    return R"({"frameRate": 30, "root": 1, "symbols": )" + symbols + "}";
}

// A red 20 by 20 square of symbol 1, placed by a root sprite at position 1.
constexpr const char* RED_SQUARE =
    R"({"type": 4, "id": 1, "commands": [1, 16711680, 1, 8, 0, 0, 7, 400, 0, 7, 400, 400, 7, 0, 400, 5]})";

TEST(LibraryDataBadInput, DataWithoutASymbolArrayFailsTheLoad) {
    const std::vector<std::string> cases{
        R"({"frameRate": 30, "root": 0})",
        R"({"frameRate": 30, "root": 0, "symbols": null})",
        R"({"frameRate": 30, "root": 0, "symbols": {"0": {"type": 5, "id": 1, "frames": []}}})",
        R"({"frameRate": 30, "root": 0, "symbols": "[]"})",
        "[]",
        "42",
        "null",
    };
    for (const std::string& json : cases) {
        const Outcome outcome = openData(json);
        ASSERT_TRUE(outcome.error.has_value()) << json;
        expectOrderly(outcome, json);
    }
}

TEST(LibraryDataBadInput, TextThatIsNotJsonFailsWithTheReadersText) {
    const Outcome outcome = openData(R"({"symbols": [)");
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->rfind("Invalid JSON", 0), 0u) << *outcome.error;
}

// Keys of the wrong JSON type read through the library's conversions: texts of digits as numbers,
// true as 1, a matrix that is no array as none.
TEST(LibraryDataBadInput, WronglyTypedKeysReadByTheirConversions) {
    const std::string json = R"({"frameRate": "24 frames", "root": "1", "symbols": [)"
                             R"({"type": "4", "id": "3", "commands": [1, 16711680, 1, 8, 0, 0, 7, 400, 0, 7, 400, 400,)"
                             R"( 7, 0, 400, 5]},)"
                             R"({"type": 5.9, "id": "100", "frames": [{"objects": [)"
                             R"({"type": "0", "id": true, "symbol": "3", "depth": "1", "matrix": "0,0", "name": 7}]}]}]})";
    const Outcome outcome = openData(json);
    ASSERT_FALSE(outcome.error.has_value()) << *outcome.error;
    ASSERT_EQ(outcome.clip->numChildren(), 1);
    EXPECT_EQ(outcome.clip->getChildAt(0)->name(), "7");
    EXPECT_EQ(outcome.pixel(10, 10), RED);
    EXPECT_EQ(outcome.pixel(30, 30), WHITE);
}

TEST(LibraryDataBadInput, NullAndUnknownRecordsAreSkipped) {
    const std::string sprite =
        R"({"type": 5, "id": 100, "frames": [{"objects": [{"type": 0, "id": 1, "symbol": 1, "depth": 1}]}]})";
    // "root" counts positions, null ones included: the sprite is at position 3.
    const Outcome outcome = openData(R"({"frameRate": 30, "root": 3, "symbols": [null, )" + std::string(RED_SQUARE) +
                                     R"(, {"type": 9, "id": 1}, )" + sprite + "]}");
    ASSERT_FALSE(outcome.error.has_value()) << *outcome.error;
    EXPECT_EQ(outcome.pixel(10, 10), RED);
}

TEST(LibraryDataBadInput, NullFramesAndFrameObjectsEndInOrder) {
    const std::vector<std::string> cases{
        withSymbols("[" + std::string(RED_SQUARE) + R"(, {"type": 5, "id": 100, "frames": [null]}])"),
        withSymbols("[" + std::string(RED_SQUARE) + R"(, {"type": 5, "id": 100, "frames": [{"objects": [null]}]}])"),
        withSymbols("[" + std::string(RED_SQUARE) + R"(, {"type": 5, "id": 100}])"),
        withSymbols("[" + std::string(RED_SQUARE) + R"(, {"type": 5, "id": 100, "frames": "none"}])"),
    };
    for (const std::string& json : cases) expectOrderly(openData(json), json);
}

TEST(LibraryDataBadInput, RootPositionWithoutASpriteGivesNoClip) {
    for (const char* root : {"0", "7", "-1"}) {
        const Outcome outcome =
            openData(std::string(R"({"frameRate": 30, "root": )") + root + ", \"symbols\": [" + RED_SQUARE + "]}");
        ASSERT_TRUE(outcome.error.has_value()) << root;
        EXPECT_EQ(*outcome.error, "The library has no root timeline") << root;
    }
}

TEST(LibraryDataBadInput, FrameObjectOfAMissingSymbolCreatesNoChild) {
    LibraryData data;
    data.shape(1, ShapeCommands::filledRectangle(0, 0, 20, 20, 0xFF0000));
    data.rootSprite(100, {FrameData{{FrameObjectData::place(1, 99, 1), FrameObjectData::place(2, 1, 2)}},
                          FrameData{{FrameObjectData::update(1).at(5, 5)}}});
    const Outcome outcome = openData(data);
    ASSERT_FALSE(outcome.error.has_value()) << *outcome.error;
    EXPECT_EQ(outcome.clip->numChildren(), 1);
    EXPECT_EQ(outcome.pixel(10, 10), RED);
    // Frame 2 updates only the missing child: nothing to do, nothing raised.
    outcome.clip->gotoAndStop(core::Value(2));
    EXPECT_EQ(outcome.clip->currentFrame(), 2);
    EXPECT_EQ(outcome.clip->numChildren(), 1);
}

// A stream cut short builds its last command from the elements there are (missing ones read 0);
// a shape without a stream, or with one that is no array, draws nothing.
TEST(LibraryDataBadInput, TruncatedOrMissingCommandStreams) {
    LibraryData truncated;
    ShapeCommands triangle;
    // The stream ends inside the closing line: its y element is missing and reads 0.
    triangle.beginFill(0xFF0000).moveTo(0, 0).lineTo(800, 0).lineTo(800, 800).raw(7).raw(0);
    truncated.shape(1, triangle);
    truncated.rootSprite(100, {FrameData{{FrameObjectData::place(1, 1, 1)}}});
    const Outcome cut = openData(truncated);
    ASSERT_FALSE(cut.error.has_value()) << *cut.error;
    EXPECT_EQ(cut.pixel(35, 5), RED);    // inside the triangle, closed by the fill
    EXPECT_EQ(cut.pixel(5, 35), WHITE);  // below its diagonal

    for (const char* commands : {"", R"(, "commands": null)", R"(, "commands": {"0": 1})", R"(, "commands": "1,0")"}) {
        const std::string json = withSymbols(std::string(R"([{"type": 4, "id": 1)") + commands +
                                             R"(}, {"type": 5, "id": 100, "frames": [{"objects": [)"
                                             R"({"type": 0, "id": 1, "symbol": 1, "depth": 1}]}]}])");
        const Outcome outcome = openData(json);
        expectOrderly(outcome, json);
    }
}

TEST(LibraryDataBadInput, BitmapFillOfAMissingImageDrawsThePathWithoutIt) {
    LibraryData data;
    data.bitmap(5, "images/missing.png");
    ShapeCommands commands;
    commands.beginBitmapFill(5).rectangle(0, 0, 20, 20).endFill();
    commands.beginFill(0xFF0000).rectangle(20, 20, 20, 20).endFill();
    data.shape(1, commands);
    data.rootSprite(100, {FrameData{{FrameObjectData::place(1, 1, 1), FrameObjectData::place(2, 5, 2)}}});
    const Outcome outcome = openData(data);
    ASSERT_FALSE(outcome.error.has_value()) << *outcome.error;
    EXPECT_EQ(outcome.pixel(10, 10), WHITE);
    EXPECT_EQ(outcome.pixel(30, 30), RED);
}

// A static text (symbol 2) placed by the root, with the font record given (symbol 1, or null).
std::string placedStaticText(const std::string& font, const std::string& text) {
    const std::string root =
        R"({"type": 5, "id": 100, "frames": [{"objects": [{"type": 0, "id": 1, "symbol": 2, "depth": 1}]}]})";
    return withSymbols("[" + (font.empty() ? "null" : font) + ", " + root + ", " + text + "]");
}

// Fonts and texts that hold too little, or the wrong things, draw what they can and nothing else.
// The glyph is a square of 20 pixels at a font height of 1000; the pixels are taken inside it and
// beyond it.
TEST(LibraryDataBadInput, MalformedFontsAndStaticTextsDrawWhatTheyCan) {
    const std::string square = R"([1, 0, 1, 8, 0, 0, 7, 8192, 0, 7, 8192, 8192, 7, 0, 8192, 5])";
    const std::string squareFont = R"({"type": 3, "id": 1, "glyphs": [)" + square + "]}";
    // 41 glyphs with advances that carry the pen past the largest double.
    std::string glyphs = "0";
    std::string advances = "1e308";
    for (int index = 0; index < 40; ++index) {
        glyphs += ", 0";
        advances += ", 1e308";
    }
    const struct {
        const char* name;
        std::string font;
        std::string text;
        std::uint32_t inside;
        std::uint32_t beyond;
    } cases[] = {
        {"no font at all", "", R"({"type": 6, "id": 2, "records": [{"fontID": 1, "glyphs": [0]}]})", WHITE, WHITE},
        {"the font id names the text itself", squareFont,
         R"({"type": 6, "id": 2, "records": [{"fontID": 2, "color": -65536, "fontHeight": 1000, "glyphs": [0]}]})",
         WHITE, WHITE},
        {"text records of every wrong kind", squareFont,
         R"({"type": 6, "id": 2, "records": [null, 5, "x", [1], {"fontID": {}, "glyphs": {"0": 0}}]})", WHITE, WHITE},
        {"a glyph index of 2^31 and a font without outlines", R"({"type": 3, "id": 1, "codes": [65], "glyphs": null})",
         R"({"type": 6, "id": 2, "matrix": "none", "records": [{"fontID": 1, "color": -65536, "fontHeight": 1000,
             "glyphs": [2147483648, 0], "advances": [1e308, -1e308]}]})",
         WHITE, WHITE},
        {"a font without codes still draws its outlines", squareFont,
         R"({"type": 6, "id": 2, "records": [{"fontID": 1, "color": -65536, "fontHeight": 1000, "glyphs": [0]}]})", RED,
         WHITE},
        {"advances that carry the pen to infinity", squareFont,
         R"({"type": 6, "id": 2, "records": [{"fontID": 1, "color": -65536, "fontHeight": 1000, "glyphs": [)" + glyphs +
             R"(], "advances": [)" + advances + "]}]}",
         RED, WHITE},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const Outcome outcome = openData(placedStaticText(testCase.font, testCase.text));
        ASSERT_FALSE(outcome.error.has_value()) << *outcome.error;
        ASSERT_EQ(outcome.clip->numChildren(), 1);
        EXPECT_EQ(outcome.pixel(10, 10), testCase.inside);
        EXPECT_EQ(outcome.pixel(30, 30), testCase.beyond);
        if (testCase.inside == WHITE) {
            EXPECT_TRUE(outcome.drewNothing());
        }
    }
}

// One outline of 65 commands named by a text of 300,000 glyphs: the drawing stops at its command
// limit, the characters are all kept.
TEST(LibraryDataBadInput, AHugeTextOfOneOutlineDrawsABoundedNumberOfCommands) {
    std::string outline = "1, 0, 1, 8, 0, 0";
    for (int index = 0; index < 60; ++index) outline += ", 7, 8192, 0";
    outline += ", 7, 8192, 8192, 7, 0, 8192, 5";
    std::string glyphs = "0";
    for (int index = 1; index < 300000; ++index) glyphs += ",0";
    const Outcome outcome = openData(placedStaticText(
        R"({"type": 3, "id": 1, "codes": [72], "glyphs": [[)" + outline + "]]}",
        R"({"type": 6, "id": 2, "records": [{"fontID": 1, "color": -65536, "fontHeight": 1000, "glyphs": [)" + glyphs +
            "]}]}"));
    ASSERT_FALSE(outcome.error.has_value()) << *outcome.error;
    ASSERT_EQ(outcome.clip->numChildren(), 1);
    const auto text = std::dynamic_pointer_cast<view::text::StaticText>(outcome.clip->getChildAt(0));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), std::string(300000, 'H'));
    EXPECT_LE(text->_graphics()->commands().size(), anim::AnimStaticTextSymbol::MAX_DRAWN_COMMANDS);
    EXPECT_GT(text->_graphics()->commands().size(), anim::AnimStaticTextSymbol::MAX_DRAWN_COMMANDS - 65);
    EXPECT_EQ(outcome.pixel(5, 2), RED);
}

}  // namespace
