/*
 * Tests how shape symbols are read from a library record and drawn into display shapes.
 * readShapeCommands turns a JSON array of numeric codes and their elements into an
 * AnimShapeCommandList, skipping values that are no codes and reading missing elements as zero or
 * null. _parseShape wraps that list into an AnimShapeSymbol, and _createObject draws it into the
 * Graphics of a display::Shape. Bitmap fills look their image up through the library, so the
 * fixture builds a library with a counting getImage and a cached image behind bitmap symbol 3. The
 * first _createObject keeps its drawing in rendered and releases the command list, and later calls
 * copy that drawing.
 */
#include "animation/AnimShapeSymbol.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "animation/AnimBitmapSymbol.h"
#include "animation/AnimLibrary.h"
#include "animation/ShapeCommandReader.h"
#include "kit/core/Json.h"
#include "kit/core/graphics/Image.h"
#include "kit/view/display/BitmapData.h"
#include "kit/view/display/Graphics.h"
#include "kit/view/display/Shape.h"
#include "kit/view/render/FrameRenderer.h"

namespace anim {

// GoogleTest uses this overload to print a command in failure messages; it shows only the variant
// index, not the fields.
void PrintTo(const AnimShapeCommand& command, std::ostream* out) { *out << "command #" << command.index(); }

namespace {

using Command = AnimShapeCommand;
using core::json::parse;
using view::geom::Matrix;
namespace display = view::display;
using Drawn = display::Graphics;

// ---- reading the command stream ----

struct StreamCase {
    // Label that SCOPED_TRACE attaches to a failure.
    const char* name;
    // JSON text of the command array, parsed before it is read.
    const char* stream;
    // Commands the stream must read as, in this order.
    AnimShapeCommandList expected;
};

// Codes are 0 bitmap fill, 1 solid fill, 2 gradient fill, 3 no line style, 4 curve, 5 end fill, 6
// line style, 7 line and 8 move, each followed by its elements. Coordinates and matrix
// translations are in twentieths, so 20 reads as 1 and 40 as 2, while line thickness is kept as
// given.
TEST(ShapeCommandReaderTest, ReadsEachCodeAndSkipsWhatIsNoCode) {
    // Code 3 reads as a default LineStyle, the same command that lineStyleNone appends.
    const Command::LineStyle noLine{};
    // Code position is strict, since only integral numbers from 0 to 8 count and 1.0 does.
    // Elements are read loosely: "4x" gives id 4, "65280" gives a colour, 0.5 gives a false flag
    // and "1" a true one, and 10.7 truncates to 10 twentieths, which is 0.5.
    const StreamCase cases[] = {
        {"move and line", "[8, 20, 40, 7, 200, 40]", {Command::MoveTo{1, 2}, Command::LineTo{10, 2}}},
        {"line style none and end fill", "[3, 5]", {noLine, Command::EndFill{}}},
        {"code written as a float", "[1.0, 16711680, 0.5]", {Command::BeginFill{16711680, 0.5}}},
        {"true is not a number", "[true, 7, 20, 20]", {Command::LineTo{1, 1}}},
        {"a code as text, then numbers that are no codes", R"(["8", 20, 40])", {}},
        {"2.5 is no code", "[2.5, 7, 20, 20]", {Command::LineTo{1, 1}}},
        {"null, 9 and -1 are skipped one at a time", "[null, 9, -1, 5]", {Command::EndFill{}}},
        {"an array or record in code position is skipped", R"([[8], {"a": 1}, 5])", {Command::EndFill{}}},
        {"coordinates truncate to whole twentieths", "[8, 10.7, -10.7]", {Command::MoveTo{0.5, -0.5}}},
        {"curve", "[4, 20, 40, 60, 80]", {Command::CurveTo{1, 2, 3, 4}}},
        {"line ends early", "[7, 20]", {Command::LineTo{1, 0}}},
        {"curve without elements", "[4]", {Command::CurveTo{0, 0, 0, 0}}},
        {"fill ends early", "[1, 255]", {Command::BeginFill{255, 0}}},
        {"empty", "[]", {}},
        {"bitmap fill", "[0, 3, [1, 0, 0, 2, 210.9, -30], 1, 0]",
         {Command::BeginBitmapFill{3, Matrix{1, 0, 0, 2, 10.5, -1.5}, true, false}}},
        {"bitmap fill with short matrix and loose flags", R"([0, "4x", [2], 0.5, "1"])",
         {Command::BeginBitmapFill{4, Matrix{2, 0, 0, 0, 0, 0}, false, true}}},
        {"bitmap fill without matrix", "[0, 3, null, true, true]",
         {Command::BeginBitmapFill{3, std::nullopt, true, true}}},
        {"bitmap fill ends early", "[0]", {Command::BeginBitmapFill{0, std::nullopt, false, false}}},
        {"gradient fill",
         R"([2, "radial", [255, "65280"], [1, 0.5], [0, 255.9], [1, 0, 0, 1, 20, 40], "reflect", "linearRGB", 0.25])",
         {Command::BeginGradientFill{"radial", std::vector<std::int32_t>{255, 65280}, std::vector<double>{1, 0.5},
                                     std::vector<std::int32_t>{0, 255}, Matrix{1, 0, 0, 1, 1, 2}, "reflect",
                                     "linearRGB", 0.25}}},
        {"gradient fill with elements that are no arrays", R"([2, null, 5, "x", null, {}, null, 3, "0.5"])",
         {Command::BeginGradientFill{nullptr, std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr, 3,
                                     0.5}}},
        {"line style", R"([6, 40, 255, 0.5, true, "none", "square", "miter", 4])",
         {Command::LineStyle{40, 255, 0.5, true, "none", "square", "miter", 4}}},
        {"line style ends early", "[6, 20]",
         {Command::LineStyle{20, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}}},
    };
    for (const StreamCase& streamCase : cases) {
        // All cases share one expectation, so this names the failing one.
        SCOPED_TRACE(streamCase.name);
        EXPECT_EQ(readShapeCommands(parse(streamCase.stream)), streamCase.expected);
    }
}

// The first stream reads as a bitmap fill with id 0, a null matrix and two false flags, then a
// solid fill of 0 at alpha 1, then a gradient fill that runs out after five of its elements, so
// the indices are 0, 1 and 2. The second reads as curve, end fill, no line style, line and move,
// with indices 3 to 7.
TEST(ShapeCommandReaderTest, CommandsKeepTheirIndexOrder) {
    const AnimShapeCommandList commands = readShapeCommands(parse("[0, 0, null, 0, 0, 1, 0, 1, 2, 4, 5, 3, 7, 8]"));
    std::vector<std::size_t> indices;
    for (const Command& command : commands) indices.push_back(command.index());
    EXPECT_EQ(indices, (std::vector<std::size_t>{0, 1, 2}));
    std::vector<std::size_t> tail;
    for (const Command& command : readShapeCommands(parse("[4, 0, 0, 0, 0, 5, 3, 7, 0, 0, 8, 0, 0]"))) {
        tail.push_back(command.index());
    }
    EXPECT_EQ(tail, (std::vector<std::size_t>{3, 4, 5, 6, 7}));
}

// Any top-level value other than an array, including an object keyed like an index, gives an empty
// list.
TEST(ShapeCommandReaderTest, AStreamThatIsNoArrayReadsAsEmpty) {
    for (const char* stream : {"null", "5", R"("8, 20, 40")", R"({"0": 8})"}) {
        SCOPED_TRACE(stream);
        EXPECT_TRUE(readShapeCommands(parse(stream)).empty());
    }
}

// ---- the library, its images and its symbols ----

core::graphics::ImagePtr makeImage(int width, int height, std::array<std::uint8_t, 4> rgba, bool transparent) {
    // The buffer holds four bytes per pixel, and every pixel gets the same four bytes in rgba
    // order, so a 2 by 2 image is sixteen bytes.
    auto buffer = core::graphics::ImageBuffer::create(width, height);
    for (std::size_t offset = 0; offset < buffer->data.size(); offset += 4) {
        for (std::size_t channel = 0; channel < 4; ++channel) buffer->data[offset + channel] = rgba[channel];
    }
    buffer->transparent = transparent;
    return core::graphics::Image::create(buffer);
}

// Counts the images asked for, to show which drawings consult the library.
class CountingLibrary : public AnimLibrary {
public:
    using AnimLibrary::AnimLibrary;
    // Counts every image lookup and then defers to the base library, so a test can tell whether
    // drawing asked for an image again.
    ImagePtr getImage(const std::string& id) override {
        ++imageRequests;
        return AnimLibrary::getImage(id);
    }
    int imageRequests = 0;
};

class AnimShapeSymbolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // symbols is optional and must be engaged before addBitmap and shapeOf index into it.
        library->symbols.emplace();
        // Bitmap symbol 3 refers to this opaque 2 by 2 image by its path, and the bitmap fill
        // streams below name id 3.
        library->cachedImages["pixels.png"] = makeImage(2, 2, {10, 20, 30, 255}, false);
        addBitmap(3, "pixels.png", std::nullopt);
    }

    std::shared_ptr<AnimBitmapSymbol> addBitmap(std::int32_t id, core::OptionalString path, core::OptionalString alpha) {
        auto bitmap = std::make_shared<AnimBitmapSymbol>();
        bitmap->id = id;
        bitmap->path = std::move(path);
        bitmap->alpha = std::move(alpha);
        (*library->symbols)[id] = bitmap;
        library->bitmapSymbols.push_back(bitmap);
        return bitmap;
    }

    // Wraps the stream in a record with type 4 and id 9 and registers the parsed shape under id 9,
    // so each call replaces the shape stored there before.
    std::shared_ptr<AnimShapeSymbol> shapeOf(const char* commands) {
        auto shape = std::dynamic_pointer_cast<AnimShapeSymbol>(
            library->_parseShape(parse(std::string(R"({"type": 4, "id": 9, "commands": )") + commands + "}")));
        if (shape) (*library->symbols)[shape->id] = shape;
        return shape;
    }

    std::vector<Drawn::Command> drawnBy(const char* commands) {
        // shapeOf's result is used without a null check, so the stream must parse into a shape. A
        // created object that is no display::Shape yields an empty command list.
        auto object = std::dynamic_pointer_cast<display::Shape>(shapeOf(commands)->_createObject(library));
        return object ? object->graphics()->commands() : std::vector<Drawn::Command>{};
    }

    // GoogleTest builds a new fixture for each test, so image counts and cached images never carry
    // over.
    std::shared_ptr<CountingLibrary> library = std::make_shared<CountingLibrary>("library.json", "shape-test");
};

// The id is accepted as text and converted to 12. className is ignored for shapes, and nothing is
// drawn before the first _createObject.
TEST_F(AnimShapeSymbolTest, ParseReadsIdAndCommandsButNoClassName) {
    const AnimSymbolPtr symbol =
        library->_parseShape(parse(R"({"type": 4, "id": "12", "className": "Drawing", "commands": [5]})"));
    auto shape = std::dynamic_pointer_cast<AnimShapeSymbol>(symbol);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->id, 12);
    EXPECT_FALSE(shape->className);
    EXPECT_EQ(shape->commands, AnimShapeCommandList{Command::EndFill{}});
    EXPECT_FALSE(shape->rendered);
}

TEST_F(AnimShapeSymbolTest, ARecordWithoutACommandArrayDrawsNothing) {
    // A missing, non-array or null command field, and even a null record, still give a shape with
    // an engaged but empty list. Creating that shape yields an empty drawing, which is also kept
    // as rendered.
    for (const char* record : {R"({"type": 4, "id": 1})", R"({"type": 4, "id": 1, "commands": "8 20 40"})",
                               R"({"type": 4, "id": 1, "commands": null})", "null"}) {
        SCOPED_TRACE(record);
        auto shape = std::dynamic_pointer_cast<AnimShapeSymbol>(library->_parseShape(parse(record)));
        ASSERT_TRUE(shape);
        ASSERT_TRUE(shape->commands);
        EXPECT_TRUE(shape->commands->empty());
        auto object = std::dynamic_pointer_cast<display::Shape>(shape->_createObject(library));
        ASSERT_TRUE(object);
        EXPECT_TRUE(object->graphics()->isEmpty());
        ASSERT_TRUE(shape->rendered);
        EXPECT_TRUE(shape->rendered->graphics()->isEmpty());
    }
}

TEST_F(AnimShapeSymbolTest, DrawsASolidFillWithItsPath) {
    const std::vector<Drawn::Command> expected = {
        Drawn::BeginFill{display::SolidFill{0xFF0000, 0.5}},
        Drawn::MoveTo{{1, 2}},
        Drawn::LineTo{{10, 2}},
        Drawn::CurveTo{{10, 10}, {1, 10}},
        Drawn::EndFill{},
    };
    // Traced: 16711680 is 0xFF0000 at alpha 0.5. The move to 20 and 40 twentieths gives (1, 2),
    // the line to 200 and 40 gives (10, 2), and the curve's control point (200, 200) and anchor
    // (20, 200) give (10, 10) and (1, 10).
    EXPECT_EQ(drawnBy("[1, 16711680, 0.5, 8, 20, 40, 7, 200, 40, 4, 200, 200, 20, 200, 5]"), expected);
}

TEST_F(AnimShapeSymbolTest, DrawsAGradientFillWithItsNamedStyles) {
    display::Gradient gradient;
    gradient.type = display::GradientType::Radial;
    gradient.stops = {{0x0000FF, 1, 0}, {0x00FF00, 0.5, 255}};
    gradient.matrix = Matrix{0.5, 0, 0, 0.5, 1, 2};
    gradient.spreadMethod = display::SpreadMethod::Reflect;
    gradient.interpolationMethod = display::InterpolationMethod::LinearRgb;
    gradient.focalPointRatio = -0.5;
    // Colours 255 and 65280 are 0x0000FF and 0x00FF00, and each stop pairs a colour, an alpha and
    // a ratio by position. The matrix translation 20, 40 becomes 1, 2 while its 0.5 scale stays,
    // and the names map to the Radial, Reflect and LinearRgb enums.
    EXPECT_EQ(drawnBy(R"([2, "radial", [255, 65280], [1, 0.5], [0, 255], [0.5, 0, 0, 0.5, 20, 40],
                          "reflect", "linearRGB", -0.5])"),
              (std::vector<Drawn::Command>{Drawn::BeginFill{display::GradientFill{gradient}}}));
}

TEST_F(AnimShapeSymbolTest, AGradientWithoutArraysOrNamesTakesTheDefaults) {
    // No stops, the unit gradient square, linear, pad, rgb.
    EXPECT_EQ(drawnBy("[2, 7, null, null, null, null, null, null, 0]"),
              (std::vector<Drawn::Command>{Drawn::BeginFill{display::GradientFill{display::Gradient{}}}}));
}

TEST_F(AnimShapeSymbolTest, DrawsLineStyles) {
    display::LineStyle full;
    full.thickness = 2;
    full.color = 0x00FF00;
    full.alpha = 0.5;
    full.pixelHinting = true;
    full.scaleMode = display::LineScaleMode::None;
    full.caps = display::CapsStyle::Square;
    full.joints = display::JointStyle::Miter;
    full.miterLimit = 4;
    display::LineStyle defaults;
    defaults.thickness = 3;
    const std::vector<Drawn::Command> expected = {
        Drawn::SetLineStyle{full},
        Drawn::SetLineStyle{std::nullopt},  // code 3
        Drawn::SetLineStyle{defaults},      // only a thickness: colour 0, alpha 1, no hinting, miter 3
        Drawn::SetLineStyle{std::nullopt},  // code 6 without thickness draws like code 3
    };
    // Thickness 2 is taken as is, not in twentieths, and hinting 1 reads as true. In the last
    // command the null thickness drops the style, yet 255 and 1 are still consumed as its colour
    // and alpha, which is why no solid fill follows.
    EXPECT_EQ(drawnBy(R"([6, 2, 65280, 0.5, 1, "none", "square", "miter", 4,
                          3,
                          6, 3, null, null, null, null, null, null, null,
                          6, null, 255, 1])"), expected);
}

TEST_F(AnimShapeSymbolTest, DrawsABitmapFillOfTheLibraryImage) {
    // The matrix translation 20 becomes 1, the first flag 0 gives Clamp repeat, and the second
    // flag 1 turns smoothing On.
    const std::vector<Drawn::Command> drawn = drawnBy("[0, 3, [2, 0, 0, 2, 20, 0], 0, 1, 8, 0, 0]");
    ASSERT_EQ(drawn.size(), 2u);
    const auto* begin = std::get_if<Drawn::BeginFill>(&drawn[0]);
    ASSERT_TRUE(begin);
    const auto* fill = std::get_if<display::BitmapFill>(&begin->fill);
    ASSERT_TRUE(fill);
    ASSERT_TRUE(fill->bitmapData);
    EXPECT_EQ(fill->bitmapData->width(), 2);
    // The pixel reads back as alpha 0xFF followed by 0x0A, 0x14 and 0x1E, which are the bytes 10,
    // 20 and 30 that makeImage wrote.
    EXPECT_EQ(fill->bitmapData->getPixel32(1, 1), 0xFF0A141Eu);
    EXPECT_EQ(fill->matrix, (Matrix{2, 0, 0, 2, 1, 0}));
    EXPECT_EQ(fill->repeat, display::BitmapRepeat::Clamp);
    EXPECT_EQ(fill->smoothing, display::Smoothing::On);
    EXPECT_EQ(drawn[1], (Drawn::Command{Drawn::MoveTo{{0, 0}}}));
}

TEST_F(AnimShapeSymbolTest, ABitmapFillTakesTheImageWithItsMaskMerged) {
    library->cachedImages["masked.png"] = makeImage(1, 1, {100, 0, 0, 255}, false);
    library->cachedImages["mask.png"] = makeImage(1, 1, {100, 0, 0, 255}, false);
    addBitmap(4, "masked.png", "mask.png");
    const std::vector<Drawn::Command> drawn = drawnBy("[0, 4, null, 1, 1]");
    ASSERT_EQ(drawn.size(), 1u);
    const auto& fill = std::get<display::BitmapFill>(std::get<Drawn::BeginFill>(drawn[0]).fill);
    ASSERT_TRUE(fill.bitmapData);
    // Merging the mask makes the bitmap transparent, although both images were created opaque.
    EXPECT_TRUE(fill.bitmapData->transparent());
    // The colour bytes are taken as already premultiplied by the mask's alpha.
    EXPECT_EQ(fill.bitmapData->getPixel32(0, 0), 0x64FF0000u);
    // Merging records the masked image's path in alphaCheck.
    EXPECT_TRUE(library->alphaCheck.contains("masked.png"));
}

TEST_F(AnimShapeSymbolTest, ABitmapFillWithoutABitmapImageDrawsTheRestWithoutIt) {
    // An Image created from a null buffer has no pixels, which is the last case below.
    library->cachedImages["empty.png"] = core::graphics::Image::create(nullptr);
    addBitmap(5, "nothing-here.png", std::nullopt);
    addBitmap(6, std::nullopt, std::nullopt);
    addBitmap(7, "empty.png", std::nullopt);
    // Symbol 9 is a shape. Because drawnBy also parses each stream under id 9, the case naming 9
    // points a bitmap fill at a shape symbol.
    shapeOf("[5]");  // symbol 9, a shape
    const struct {
        const char* name;
        const char* stream;
    } cases[] = {
        {"no symbol of that id", "[0, 42, null, 1, 1, 8, 20, 20, 7, 40, 20]"},
        {"a shape symbol's id", "[0, 9, null, 1, 1, 8, 20, 20, 7, 40, 20]"},
        {"an image the library does not have", "[0, 5, null, 1, 1, 8, 20, 20, 7, 40, 20]"},
        {"a bitmap without a path", "[0, 6, null, 1, 1, 8, 20, 20, 7, 40, 20]"},
        {"an image without pixels", "[0, 7, null, 1, 1, 8, 20, 20, 7, 40, 20]"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Whatever keeps the image from being found, the fill command is dropped while the move to
        // (1, 1) and the line to (2, 1) are still drawn.
        EXPECT_EQ(drawnBy(testCase.stream), (std::vector<Drawn::Command>{Drawn::MoveTo{{1, 1}}, Drawn::LineTo{{2, 1}}}));
    }
}

TEST_F(AnimShapeSymbolTest, LaterInstancesCopyTheFirstDrawing) {
    // Reads as a repeating bitmap fill of symbol 3, a solid 0x0000FF fill, a move to (0, 0), a
    // line to (1, 0) and an end fill, which is five drawn commands.
    const std::shared_ptr<AnimShapeSymbol> shape = shapeOf("[0, 3, null, 1, 0, 1, 255, 1, 8, 0, 0, 7, 20, 0, 5]");
    auto first = std::dynamic_pointer_cast<display::Shape>(shape->_createObject(library));
    ASSERT_TRUE(first);
    // Drawing asked the library for the image once, and the command list was released once
    // rendered took its place.
    EXPECT_EQ(library->imageRequests, 1);
    EXPECT_FALSE(shape->commands);
    ASSERT_TRUE(shape->rendered);
    EXPECT_EQ(shape->rendered->graphics()->commands(), first->graphics()->commands());

    // A later change of the library image does not reach later instances.
    library->cachedImages["pixels.png"] = makeImage(4, 4, {0, 0, 0, 255}, false);
    // The second instance is copied from rendered, so the replaced image is not looked up and the
    // request count stays at 1.
    auto second = std::dynamic_pointer_cast<display::Shape>(shape->_createObject(library));
    ASSERT_TRUE(second);
    // Each call gives a distinct object with its own Graphics, yet with equal commands.
    EXPECT_NE(second, first);
    EXPECT_NE(second->graphics(), first->graphics());
    EXPECT_EQ(library->imageRequests, 1);
    EXPECT_EQ(second->graphics()->commands(), first->graphics()->commands());
    EXPECT_EQ(second->graphics()->commands().size(), 5u);

    // Each instance owns its drawing.
    second->graphics()->clear();
    // Clearing the second copy leaves the first instance and rendered with all five commands.
    EXPECT_EQ(first->graphics()->commands().size(), 5u);
    EXPECT_EQ(shape->rendered->graphics()->commands().size(), 5u);
}

// The flush must come before the raw bytes are read so that pending drawing is written out. Rows
// lie stride bytes apart, which can exceed four times the width, and each pixel is one 32-bit word
// with alpha in the top byte, as the expectations below read it.
std::uint32_t pixelAt(cairo_surface_t* surface, int x, int y) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
}

TEST_F(AnimShapeSymbolTest, RendersTheFilledPath) {
    // A 10 by 10 red square at (5, 5) with a half-transparent blue one inside it.
    const std::shared_ptr<AnimShapeSymbol> shape =
        shapeOf("[1, 16711680, 1, 8, 100, 100, 7, 300, 100, 7, 300, 300, 7, 100, 300, 5,"
                " 1, 255, 0.5, 8, 200, 200, 7, 300, 200, 7, 300, 300, 7, 200, 300, 5]");
    const std::shared_ptr<display::DisplayObject> object = shape->_createObject(library);
    ASSERT_TRUE(object);
    view::render::FrameRenderer renderer;
    view::render::FrameSetup setup;
    setup.width = 20;
    setup.height = 20;
    setup.backgroundColor = 0xFFFFFFFF;
    // The 20 by 20 frame starts as opaque white, so pixels outside both squares read 0xFFFFFFFF.
    ASSERT_TRUE(renderer.render(*object, setup));
    EXPECT_EQ(pixelAt(renderer.surface(), 2, 2), 0xFFFFFFFFu);
    // (7, 7) lies inside the red square, from 5 to 15 after dividing by 20, but outside the blue
    // one, from 10 to 15.
    EXPECT_EQ(pixelAt(renderer.surface(), 7, 7), 0xFFFF0000u);
    // Blue at alpha 0.5 over opaque red gives about 127 red, 0 green and 128 blue, so the checks
    // allow a difference of 2 for rounding.
    const std::uint32_t mixed = pixelAt(renderer.surface(), 12, 12);
    EXPECT_NEAR(int((mixed >> 16) & 0xFF), 127, 2);
    EXPECT_EQ(mixed & 0xFF00u, 0u);
    EXPECT_NEAR(int(mixed & 0xFF), 128, 2);
}

}  // namespace
}  // namespace anim
