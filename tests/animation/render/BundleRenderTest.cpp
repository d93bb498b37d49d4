/*
 * Renders small animation bundles with the command-line render tool and compares each rendered
 * frame with an expected image. Each builder function assembles library data (shapes, bitmaps,
 * sprites, texts, filters) into a BundleBuilder. bundleCases pairs each builder with a name, the
 * frame to render, the scale and a per-channel tolerance. The parameterised test writes a bundle
 * to a temporary zip, runs render_tool::runTool on it with a 200x150 stage, and loads the written
 * PNG through cairo for the comparison. A second test hands the case names to a helper that checks
 * them against the expected-image folders on disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kit/core/Json.h"
#include "kit/core/app/MainQueue.h"
#include "kit/view/render/CairoHandles.h"
#include "tests/animation/support/BundleBuilder.h"
#include "tests/animation/support/TextData.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/render/GoldenImage.h"
#include "tools/merrowin-render/RenderTool.h"

namespace {

namespace fs = std::filesystem;
using test_support::BundleBuilder;
using test_support::ColorTransformData;
using test_support::FrameData;
using test_support::FrameObjectData;
using test_support::LibraryData;
using test_support::MatrixData;
using test_support::ShapeCommands;
using test_support::twips;

// A bundle rendered at one frame by the tool, and the folder of its expected image.
struct BundleCase {
    std::string name;  // the folder under tests/data/anim-render
    // Called once per test, so each run gets a fresh builder.
    std::function<BundleBuilder()> build;
    // The frame passed to --frames, counted from 1, and also the frame whose file is read back.
    int frame = 1;
    // Passed to --scale as text made by numberText.
    double scale = 1;
    int tolerance = 2;  // per channel, 0..255
};

// Lets gtest show a case by its name in failure messages, not as raw bytes.
inline void PrintTo(const BundleCase& bundleCase, std::ostream* stream) {
    *stream << bundleCase.name;
}

// Passed to --size; the checker in bitmapWithAlphaMask and the full-width rectangles are laid out
// to fill exactly this area.
constexpr const char* STAGE_SIZE = "200x150";

// The gradient box (a 1638.4-pixel square centred on the origin) mapped onto a rectangle in pixels.
MatrixData gradientBox(double x, double y, double width, double height) {
    // Example: gradientBox(20, 20, 160, 110) scales by 160 / 1638.4 ≈ 0.098 and 110 / 1638.4 ≈
    // 0.067, and translates to the twips of the centre (100, 75); the 1.0 factors turn those twips
    // into doubles.
    return {width / 1638.4, 0, 0, height / 1638.4, twips(x + width / 2) * 1.0, twips(y + height / 2) * 1.0};
}

BundleBuilder bundleOf(const LibraryData& data) {
    BundleBuilder builder;
    builder.libraryData(data);
    return builder;
}

BundleBuilder solidFills() {
    LibraryData data;
    // An opaque red rectangle (20..120 by 20..100) and a half-transparent blue one (70..180 by
    // 50..130) overlap, so blending shows; a 4-pixel black stroke follows.
    ShapeCommands commands = ShapeCommands::filledRectangle(20, 20, 100, 80, 0xD02020);
    commands.beginFill(0x2040E0, 0.5).rectangle(70, 50, 110, 80).endFill();
    commands.lineStyle(4, 0x000000).moveTo(twips(20), twips(140)).lineTo(twips(180), twips(110));
    data.shape(1, commands);
    data.rootSprite(100, {{{FrameObjectData::place(1, 1, 1)}}});
    return bundleOf(data);
}

BundleBuilder linearGradient() {
    LibraryData data;
    ShapeCommands commands;
    // Three stops at ratios 0, 128 and 255, the last at alpha 0.25, over a box equal to the filled
    // rectangle, so the ramp spans it exactly.
    commands
        .beginGradientFill("linear", {0xFF0000, 0x00FF00, 0x0000FF}, {1, 1, 0.25}, {0, 128, 255},
                           gradientBox(20, 20, 160, 110))
        .rectangle(20, 20, 160, 110)
        .endFill();
    data.shape(1, commands);
    data.rootSprite(100, {{{FrameObjectData::place(1, 1, 1)}}});
    return bundleOf(data);
}

BundleBuilder radialGradient() {
    LibraryData data;
    ShapeCommands commands;
    // The box is the circle's bounding square, 40..160 by 15..135. Pad, rgb and 0.6 are passed to
    // the fill as given.
    commands
        .beginGradientFill("radial", {0xFFFF00, 0xE02060, 0x202080}, {1, 1, 1}, {0, 160, 255},
                           gradientBox(40, 15, 120, 120), "pad", "rgb", 0.6)
        .circle(100, 75, 60)
        .endFill();
    data.shape(1, commands);
    data.rootSprite(100, {{{FrameObjectData::place(1, 1, 1)}}});
    return bundleOf(data);
}

// A 16 by 16 tile of four coloured quarters crossed by a light diagonal, so orientation, repeats
// and clamping show.
std::vector<std::uint8_t> quartersPng() {
    // Colours are 0xAARRGGBB at full alpha. The diagonal test comes first, so the light line
    // crosses all four quarters.
    return test_support::encodePng(16, 16, [](int x, int y) -> std::uint32_t {
        if (x == y) return 0xFFF0F0F0;
        if (y < 8) return x < 8 ? 0xFFE03030 : 0xFF30B030;
        return x < 8 ? 0xFF3050E0 : 0xFFF0C000;
    });
}

BundleBuilder bitmapFill() {
    LibraryData data;
    data.bitmap(5, "images/quarters.png");
    ShapeCommands commands;
    // Left fill: the tile scaled by 2 and moved to (10, 10), with both flags true. Right fill:
    // scaled by 3 at (125, 50), with both flags false. At those scales the 16-pixel tile becomes
    // 32 and 48 pixels, smaller than each 85 by 130 rectangle.
    commands.beginBitmapFill(5, MatrixData::scaleThenTranslate(2, 2, 10, 10), true, true)
        .rectangle(10, 10, 85, 130)
        .endFill()
        .beginBitmapFill(5, MatrixData::scaleThenTranslate(3, 3, 125, 50), false, false)
        .rectangle(105, 10, 85, 130)
        .endFill();
    data.shape(1, commands);
    data.rootSprite(100, {{{FrameObjectData::place(1, 1, 1)}}});
    BundleBuilder builder = bundleOf(data);
    // The bytes are stored under the same path that bitmap 5 names.
    builder.image("images/quarters.png", quartersPng());
    return builder;
}

// An opaque picture whose colours are already multiplied by a round mask, as an export stores a
// picture with a separate alpha image, and the mask itself (its red channel is the opacity).
constexpr int PICTURE_WIDTH = 96;
constexpr int PICTURE_HEIGHT = 72;

// Opaque within 20 pixels of the centre, fading out by 34.
std::uint32_t maskLevel(int x, int y) {
    // Distance of the pixel from the picture's centre, (48, 36).
    const double distance = std::hypot(x - PICTURE_WIDTH / 2.0, y - PICTURE_HEIGHT / 2.0);
    // Example: distance 20 gives 255 * 14 / 14 = 255, distance 27 gives 127, and from 34 on the
    // result clamps to 0.
    return static_cast<std::uint32_t>(std::clamp(255 * (34 - distance) / 14, 0.0, 255.0));
}

BundleBuilder bitmapWithAlphaMask() {
    LibraryData data;
    // Bitmap 5 names both the colour image and its separate alpha image.
    data.bitmap(5, "images/picture.png", "images/picture-alpha.png");
    ShapeCommands checker;
    // 6 rows of 8 squares, each 25 pixels, cover the 200 by 150 stage. Only squares whose row plus
    // column is even are filled.
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 8; ++column) {
            if ((row + column) % 2 == 0) checker.beginFill(0x404040).rectangle(column * 25, row * 25, 25, 25).endFill();
        }
    }
    data.shape(1, checker);
    // The picture (symbol 5) sits at depth 2 above the checker, doubled to 192 by 144 and moved to
    // (4, 3), leaving 4 pixels on each side and 3 above and below.
    data.rootSprite(100, {{{FrameObjectData::place(1, 1, 1),
                            FrameObjectData::place(2, 5, 2).withMatrix(MatrixData::scaleThenTranslate(2, 2, 4, 3))}}});
    BundleBuilder builder = bundleOf(data);
    builder.image("images/picture.png",
                  test_support::encodePng(
                      PICTURE_WIDTH, PICTURE_HEIGHT,
                      [](int x, int y) -> std::uint32_t {
                          const std::uint32_t level = maskLevel(x, y);
                          // Red rises from 0 to 255 along x and blue along y; at x 95, red is 255
                          // * 95 / 95 = 255.
                          const std::uint32_t red = 255 * static_cast<std::uint32_t>(x) / (PICTURE_WIDTH - 1);
                          const std::uint32_t blue = 255 * static_cast<std::uint32_t>(y) / (PICTURE_HEIGHT - 1);
                          // Every channel is scaled by the mask level, so pixels outside the mask
                          // are black; the image is written without alpha.
                          return (red * level / 255) << 16 | (200 * level / 255) << 8 | (blue * level / 255);
                      },
                      test_support::PngChannels::RGB));
    // Multiplying by 0x010101 copies the level into all three channels; a level of 127 becomes
    // 0x7F7F7F.
    builder.image("images/picture-alpha.png",
                  test_support::encodePng(
                      PICTURE_WIDTH, PICTURE_HEIGHT, [](int x, int y) { return maskLevel(x, y) * 0x010101u; },
                      test_support::PngChannels::RGB));
    return builder;
}

// Root frame 1 places a two-shape clip twice; frame 2 moves and turns the second one.
BundleBuilder nestedClip() {
    LibraryData data;
    data.shape(1, ShapeCommands::filledRectangle(0, 0, 40, 40, 0x3050E0));
    ShapeCommands circle;
    circle.beginFill(0xF08020).circle(40, 40, 15).endFill();
    data.shape(2, circle);
    data.shape(3, ShapeCommands::filledRectangle(0, 0, 200, 20, 0x30A030));
    // Sprite 10 shows both shapes on its first frame. On its second it removes 2, which is both
    // the id and the depth of the circle.
    data.sprite(10,
                {{{FrameObjectData::place(1, 1, 1), FrameObjectData::place(2, 2, 2)}}, {{FrameObjectData::remove(2)}}});
    // A 30-degree turn. The update matrix below is the plain rotation (cos, sin, -sin, cos) with
    // its translation at (100, 20) in twips.
    const double turn = std::numbers::pi / 6;
    // Two instances of sprite 10, at depths 2 and 3, lie above the green bar at depth 1. This case
    // renders root frame 2 at scale 0.75.
    data.rootSprite(
        100, {{{FrameObjectData::place(1, 3, 1).at(0, 110), FrameObjectData::place(2, 10, 2).at(10, 10),
                FrameObjectData::place(3, 10, 3).at(70, 10)}},
              {{FrameObjectData::update(3).withMatrix({std::cos(turn), std::sin(turn), -std::sin(turn), std::cos(turn),
                                                       twips(100) * 1.0, twips(20) * 1.0})}}});
    return bundleOf(data);
}

// A sprite with a scale-9 grid, at its natural size and stretched: the half-transparent panel keeps its
// corner dot and border ends at their size and shows once, though the timeline also copies it into the
// sprite's own drawing.
BundleBuilder scale9Sprite() {
    LibraryData data;
    ShapeCommands panel;
    // A 60 by 40 panel with a 2-pixel border. The red dot at (7, 7) with radius 4 keeps inside
    // 3..11, left of and above 14. The curve runs from (12, 20) to (48, 20).
    panel.lineStyle(2, 0x204080).beginFill(0x4070D0, 0.6).rectangle(0, 0, 60, 40).endFill();
    panel.lineStyleNone().beginFill(0xD03030).circle(7, 7, 4).endFill();
    panel.lineStyle(1, 0x208040).moveTo(twips(12), twips(20)).curveTo(twips(30), 0, twips(48), twips(20));
    data.shape(1, panel);
    // sprite() returns the value that scale9Grid takes to attach the grid to this sprite.
    const std::size_t sprite = data.sprite(20, {{{FrameObjectData::place(1, 1, 1)}}});
    data.scale9Grid(sprite, 14, 14, 32, 12);
    // The same sprite three times: natural size, stretched 1.8 by 2, and stretched 1.6 in width
    // only.
    data.rootSprite(100,
                    {{{FrameObjectData::place(1, 20, 1).at(10, 10),
                       FrameObjectData::place(2, 20, 2).withMatrix(MatrixData::scaleThenTranslate(1.8, 2, 10, 60)),
                       FrameObjectData::place(3, 20, 3).withMatrix(MatrixData::scaleThenTranslate(1.6, 1, 80, 10))}}});
    return bundleOf(data);
}

// A circle at depth 1 masks depths 2 and 3; depth 4 lies over everything unmasked.
BundleBuilder clipDepthMask() {
    LibraryData data;
    ShapeCommands circle;
    // The circle covers 35..145 by 20..130, inside the stage, so the mask's edge shows on all
    // sides.
    circle.beginFill(0x000000).circle(90, 75, 55).endFill();
    data.shape(1, circle);
    data.shape(2, ShapeCommands::filledRectangle(0, 0, 200, 150, 0xE04040));
    ShapeCommands stripes;
    // Ten 10-pixel stripes, one every 20 pixels and full height, so the mask's edge cuts both
    // stripes and gaps.
    for (int index = 0; index < 10; ++index) stripes.beginFill(0x2040C0).rectangle(index * 20, 0, 10, 150).endFill();
    data.shape(3, stripes);
    data.shape(4, ShapeCommands::filledRectangle(120, 20, 70, 40, 0x30A030));
    data.rootSprite(100, {{{FrameObjectData::place(1, 1, 1).withClipDepth(3), FrameObjectData::place(2, 2, 2),
                            FrameObjectData::place(3, 3, 3), FrameObjectData::place(4, 4, 4)}}});
    return bundleOf(data);
}

// One striped square, four times: untouched, red halved, blue raised by an offset, half transparent.
BundleBuilder colorTransforms() {
    LibraryData data;
    // A grey 40 by 60 square with a red band across y 20..40.
    ShapeCommands square = ShapeCommands::filledRectangle(0, 0, 40, 60, 0xC0C0C0);
    square.beginFill(0xE03030).rectangle(0, 20, 40, 20).endFill();
    data.shape(1, square);
    data.shape(2, ShapeCommands::filledRectangle(0, 60, 200, 30, 0x202020));
    ColorTransformData halfRed;
    halfRed.redMultiplier = 0.5;
    ColorTransformData moreBlue;
    moreBlue.blueOffset = 128;
    ColorTransformData halfAlpha;
    halfAlpha.alphaMultiplier = 0.5;
    // The dark strip (shape 2) lies at depth 1 under the squares. Each square spans y 45..105 and
    // the strip 60..90, so every transform shows over the strip and over the background.
    data.rootSprite(100, {{{FrameObjectData::place(1, 2, 1), FrameObjectData::place(2, 1, 2).at(5, 45),
                            FrameObjectData::place(3, 1, 3).at(55, 45).withColorTransform(halfRed),
                            FrameObjectData::place(4, 1, 4).at(105, 45).withColorTransform(moreBlue),
                            FrameObjectData::place(5, 1, 5).at(155, 45).withColorTransform(halfAlpha)}}});
    return bundleOf(data);
}

// A tinted square placed at frame 1, removed at frame 2 and placed again at frame 3 under a new
// frame-object id (same symbol and depth) without a colour transform, somewhere else.
BundleBuilder removedAndPlacedAgain() {
    LibraryData data;
    data.shape(1, ShapeCommands::filledRectangle(0, 0, 50, 50, 0x3050E0));
    data.shape(2, ShapeCommands::filledRectangle(0, 0, 30, 130, 0x808080));
    ColorTransformData tint;
    // With all three multipliers at 0 and a red offset of 255, every pixel becomes red 255, green
    // 0, blue 0; alpha is left as it is.
    tint.redMultiplier = 0;
    tint.greenMultiplier = 0;
    tint.blueMultiplier = 0;
    tint.redOffset = 255;
    // The frame-3 case shows whether the new object at depth 1 still carries the tint of the
    // removed one.
    data.rootSprite(100, {{{FrameObjectData::place(1, 1, 1).at(20, 20).withColorTransform(tint),
                            FrameObjectData::place(2, 2, 2).at(85, 10)}},
                          {{FrameObjectData::remove(1)}},
                          {{FrameObjectData::place(3, 1, 1).at(130, 80)}}});
    return bundleOf(data);
}

// Dynamic text fields as the timeline makes them: a bordered field with an offset, a wrapped
// multi-line centred field, HTML text, and a scaled password field.
BundleBuilder dynamicTexts() {
    LibraryData data;
    // Records are added as parsed JSON, in the form the library data holds them, not through
    // ShapeCommands.
    data.record(core::json::parse(R"({"type": 2, "id": 1, "rect": [100, 40, 3600, 560], "fontName": "_sans",
        "fontHeight": 300, "color": 2113696, "border": true, "text": "Bordered"})"));
    data.record(core::json::parse(R"({"type": 2, "id": 2, "rect": [-40, -40, 3600, 1400], "fontName": "_serif",
        "fontHeight": 260, "multiline": true, "wordWrap": true, "align": "center", "leading": 40,
        "text": "Centred words that wrap onto lines"})"));
    data.record(core::json::parse(R"({"type": 2, "id": 3, "rect": [-40, -40, 3600, 600], "fontName": "_sans",
        "fontHeight": 280, "html": true,
        "text": "<b>Bold</b> <font color=\"#C02020\">red</font> <i>it</i>"})"));
    data.record(core::json::parse(R"({"type": 2, "id": 4, "rect": [-40, -40, 1600, 500], "fontName": "_typewriter",
        "fontHeight": 240, "password": true, "border": true, "text": "secret"})"));
    data.rootSprite(
        100, {{{FrameObjectData::place(1, 1, 1).at(10, 10), FrameObjectData::place(2, 2, 2).at(10, 50),
                FrameObjectData::place(3, 3, 3).at(10, 112),
                FrameObjectData::place(4, 4, 4).withMatrix(MatrixData::scaleThenTranslate(1.5, 1.5, 110, 110))}}});
    return bundleOf(data);
}

// Filters and blend modes as the library data gives them: a blur, a drop shadow and a glow above;
// multiply, screen, and difference after a red-blue swap over a grey backdrop.
BundleBuilder filtersAndBlendModes() {
    LibraryData data;
    ShapeCommands badge = ShapeCommands::filledRectangle(0, 0, 40, 40, 0x3070D0);
    badge.beginFill(0xF08020).rectangle(20, 20, 16, 16).endFill();
    data.shape(1, badge);
    ShapeCommands backdrop = ShapeCommands::filledRectangle(0, 75, 200, 70, 0x808080);
    backdrop.beginFill(0xE0E0E0).rectangle(0, 110, 200, 35).endFill();
    data.shape(2, backdrop);
    // Each badge uses its id as its depth too, so later entries are drawn above earlier ones.
    const auto placed = [](int id, double x, double y) { return FrameObjectData::place(id, 1, id).at(x, y); };
    // The backdrop is object 10 at depth 10, below the six badges at depths 11 to 16.
    data.rootSprite(
        100,
        {{{
            FrameObjectData::place(10, 2, 10),
            placed(11, 15, 15).withFilters(core::json::parse("[[0, 6, 6, 2]]")),
            placed(12, 80, 15).withFilters(core::json::parse("[[2, 5, 45, 0, 0.7, 4, 4, 1, 2, false, false, false]]")),
            placed(13, 145, 15).withFilters(core::json::parse("[[3, 16711680, 1, 8, 8, 2, 2]]")),
            placed(14, 15, 90).withBlendMode("multiply"),
            placed(15, 80, 90).withBlendMode("screen"),
            placed(16, 145, 90)
                .withBlendMode("difference")
                .withFilters(core::json::parse("[[1, [0,0,1,0,0, 0,1,0,0,0, 1,0,0,0,0, 0,0,0,1,0]]]")),
        }}});
    return bundleOf(data);
}

const std::vector<BundleCase>& bundleCases() {
    // Omitted fields keep their defaults: frame 1, scale 1, tolerance 2. The text case allows 24
    // levels per channel, and the nested clip is drawn at frame 2 and scale 0.75.
    // removedAndPlacedAgain backs three cases, one for each frame. The list is built once and
    // shared by the suite and the folder test.
    static const std::vector<BundleCase> cases{
        {"fill_solid", solidFills},
        {"dynamic_texts", dynamicTexts, 1, 1, 24},
        {"fill_linear_gradient", linearGradient},
        {"fill_radial_gradient", radialGradient},
        {"fill_bitmap", bitmapFill},
        {"bitmap_alpha_mask", bitmapWithAlphaMask},
        {"nested_clip_scaled", nestedClip, 2, 0.75},
        {"clip_depth_mask", clipDepthMask},
        {"color_transforms", colorTransforms},
        {"tinted_before_removal", removedAndPlacedAgain, 1},
        {"removed_frame", removedAndPlacedAgain, 2},
        {"placed_again", removedAndPlacedAgain, 3},
        {"scale9_sprite", scale9Sprite},
        {"static_text_glyph_outlines", test_support::glyphOutlineTextBundle},
        {"filters_and_blend_modes", filtersAndBlendModes},
    };
    return cases;
}

fs::path caseFolder(const std::string& name) {
    // MERROWIN_TEST_DATA is a path the build must define.
    return fs::path(MERROWIN_TEST_DATA) / "anim-render" / name;
}

std::string numberText(double number) {
    // The default stream precision writes 0.75 as "0.75" and 1 as "1", where std::to_string would
    // write "1.000000".
    std::ostringstream text;
    text << number;
    return text.str();
}

class BundleRenderTest : public ::testing::TestWithParam<BundleCase> {
protected:
    // Runs whatever work the render left on the main queue, so it cannot spill into the next case.
    void TearDown() override { core::app::MainQueue::instance().drain(); }
};

// Writes the bundle to a file, renders its frame with the tool and compares the PNG the tool wrote
// with the case's expected image.
TEST_P(BundleRenderTest, MatchesExpectedImage) {
    const BundleCase& bundleCase = GetParam();
    // Deleted with everything in it when the test ends.
    test_support::TemporaryDirectory directory;
    const std::string bundlePath = directory.file("bundle.zip");
    bundleCase.build().writeTo(bundlePath);
    const fs::path outputFolder = directory.path() / "frames";

    std::ostringstream out;
    std::ostringstream errors;
    const int exitCode =
        render_tool::runTool({bundlePath, outputFolder.string(), "--frames", std::to_string(bundleCase.frame), "--size",
                              STAGE_SIZE, "--scale", numberText(bundleCase.scale)},
                             out, errors);
    // On failure, the tool's error stream becomes the message.
    ASSERT_EQ(exitCode, render_tool::EXIT_WRITTEN) << errors.str();
    // The tool names the file by frame number, e.g. frame-0001.png for frame 1.
    const fs::path renderedPath = outputFolder / render_tool::frameFileName(bundleCase.frame);
    // The handle owns the surface. A missing or unreadable file yields an error surface, which the
    // status check below reports.
    view::render::SurfaceHandle rendered{cairo_image_surface_create_from_png(renderedPath.c_str())};
    ASSERT_EQ(cairo_surface_status(rendered.get()), CAIRO_STATUS_SUCCESS) << renderedPath;
    // Compared with the images in the case's own folder, within the case's per-channel tolerance.
    view::render::testing::expectMatchesExpectedImage(rendered.get(), caseFolder(bundleCase.name),
                                                      bundleCase.tolerance);
}

// Test names are the case names, which use only letters and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Cases, BundleRenderTest, ::testing::ValuesIn(bundleCases()),
                         [](const ::testing::TestParamInfo<BundleCase>& parameter) { return parameter.param.name; });

TEST(BundleRenderCaseFolders, EveryFolderHasACase) {
    std::set<std::string> names;
    // The set of all case names, against which the helper checks the folders under anim-render.
    for (const BundleCase& bundleCase : bundleCases()) names.insert(bundleCase.name);
    view::render::testing::expectEveryFolderHasACase(fs::path(MERROWIN_TEST_DATA) / "anim-render", names);
}

}  // namespace
