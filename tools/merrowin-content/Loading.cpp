/*
 * Builds the loading bundle: shapes, a start-button picture with a text label, an eight-dot
 * spinner, and a 20-frame loading clip under a root sprite. Shapes go in first, then the font,
 * label and sprites that place them by the ids of Symbol. In the loading clip the backdrop stays
 * throughout and the spinner fades out from frame 3 to frame 8. From frame 8 the button picture
 * appears and fades in.
 */
#include <array>
#include <cmath>
#include <numbers>

#include "tests/animation/support/TextData.h"
#include "tools/merrowin-content/GlyphFont.h"
#include "tools/merrowin-content/Shapes.h"
#include "tools/merrowin-content/Showing.h"
#include "tools/merrowin-content/Timeline.h"

namespace content_generator {

using test_support::BundleBuilder;
using test_support::FrameData;
using test_support::FrameObjectData;
using test_support::LibraryData;
using test_support::ShapeCommands;

namespace {

// The loading animation's frames: held on 1 while loading, played from 3, resting on the one before
// the last. Its child 1 (the start button's picture) shows from frame 8, when child 2 (the spinner) goes.
constexpr int LOADING_FRAMES = 20;
constexpr int PICTURE_SHOWN = 8;

enum Symbol : int {
    BACKDROP_SHAPE = 10,
    BUTTON_SHAPE = 11,
    DOT = 12,
    FONT = 20,
    BUTTON_LABEL = 21,
    BACKDROP = 30,
    BUTTON_PICTURE = 31,
    SPINNER = 32,
    LOADING = 40,
    LOADING_ROOT = 100,
};

// The button picture is drawn inside a square of this size. Placed at (300, 200), its centre falls
// at (400, 300), the middle of the 800 by 600 backdrop.
constexpr double PICTURE_SIZE = 200;

void addShapes(LibraryData& data) {
    ShapeCommands backdrop;
    backdrop.beginGradientFill("radial", {0x34508C, 0x141C3C}, {1, 1}, {0, 255}, gradientBox(-100, -200, 1000, 1000))
        .rectangle(0, 0, 800, 600)
        .endFill();
    backdrop.beginFill(0xFFF6D0, 0.8);
    for (const auto& [x, y, size] : std::vector<std::array<double, 3>>{
             {120, 90, 5}, {260, 150, 3}, {660, 80, 6}, {560, 170, 3}, {90, 420, 4}, {720, 470, 5}, {420, 60, 4}}) {
        star(backdrop, x, y, size, size * 0.4, 5);
    }
    backdrop.endFill();
    data.shape(BACKDROP_SHAPE, backdrop);

    const double centre = PICTURE_SIZE / 2;
    // The play triangle's points are given in twips, 20 to a pixel. Its top corner (78, 50)
    // becomes (1560, 1000), and the last lineTo returns to that corner to close the path.
    ShapeCommands button;
    button.lineStyle(4, 0xFFF2C8)
        .beginGradientFill("radial", {0xFFD880, 0xE08A30, 0x9A4A18}, {1, 1, 1}, {0, 170, 255},
                           gradientBox(20, 10, 160, 160))
        .circle(centre, centre - 10, 80)
        .endFill()
        .lineStyleNone()
        .beginFill(0xFFFFFF, 0.95)
        .moveTo(int((centre - 22) * 20), int((centre - 50) * 20))
        .lineTo(int((centre + 38) * 20), int((centre - 10) * 20))
        .lineTo(int((centre - 22) * 20), int((centre + 30) * 20))
        .lineTo(int((centre - 22) * 20), int((centre - 50) * 20))
        .endFill();
    data.shape(BUTTON_SHAPE, button);
    // The dot sits 34 pixels above its origin, so each rotated placement below puts it on a ring
    // of that radius.
    data.shape(DOT, ShapeCommands().beginFill(0xFFE6A0).circle(0, -34, 7).endFill());
}

void addClips(LibraryData& data) {
    const std::u32string label = U"START";
    const GlyphFont font(FONT, dejaVuFile("Sans-Bold"), label);
    data.record(font.record().toValue());
    const double labelHeight = 22;
    // Centres the label across the picture: x is 100 minus half the label's width, and the
    // baseline sits 2 pixels above the bottom edge.
    data.record(test_support::staticTextRecord(
        BUTTON_LABEL, test_support::MatrixData{},
        {font.run(label, labelHeight, static_cast<std::int32_t>(0xFFFFF2C8u),
                  PICTURE_SIZE / 2 - font.width(label, labelHeight) / 2, PICTURE_SIZE - 2)}));

    data.sprite(BACKDROP, {FrameData({FrameObjectData::place(1, BACKDROP_SHAPE, 1)})});
    data.sprite(BUTTON_PICTURE,
                {FrameData({FrameObjectData::place(1, BUTTON_SHAPE, 1), FrameObjectData::place(2, BUTTON_LABEL, 2)})});

    // Eight dots round a ring, fading behind the one that leads, turning one step every other frame.
    constexpr int DOTS = 8;
    Timeline spinner(2 * DOTS);
    for (int dot = 0; dot < DOTS; ++dot) {
        spinner.layer({dot + 1, DOT, 1, 2 * DOTS, 0, std::nullopt, [dot](int frame) {
                           // At frame 5, for example, lead is 2. Dot 2 is fully opaque, dot 0 is 2
                           // behind at alpha 0.78, and dot 3 is 7 behind at 0.23. Each dot is
                           // turned dot × 45 degrees.
                           const int lead = (frame - 1) / 2;
                           const int behind = (lead - dot + DOTS) % DOTS;
                           return faded(placed(0, 0, 1, dot * 360.0 / DOTS), 1.0 - behind * 0.11);
                       }});
    }
    data.sprite(SPINNER, spinner.frames());

    Timeline loading(LOADING_FRAMES);
    loading.layer({1, BACKDROP, 1, LOADING_FRAMES, 0, std::nullopt, [](int) { return placed(0, 0); }});
    loading.layer({2, BUTTON_PICTURE, 1, LOADING_FRAMES, 0, std::nullopt, [](int frame) {
                       Look look = placed(300, 200);
                       // Stays placed but hidden before frame 8, then its alpha ramps from 0.2 at
                       // frame 8 to 1 at frame 16.
                       if (frame < PICTURE_SHOWN) {
                           look.visible = false;
                           return look;
                       }
                       return faded(look, ramp(frame, PICTURE_SHOWN, PICTURE_SHOWN + 8, 0.2, 1));
                   }});
    // The spinner's alpha ramps from 1 at frame 3 to 0 at frame 8, the frame the picture appears.
    loading.layer({3, SPINNER, 1, LOADING_FRAMES, 0, std::nullopt,
                   [](int frame) { return faded(placed(400, 300), ramp(frame, 3, PICTURE_SHOWN, 1, 0)); }});
    data.sprite(LOADING, loading.frames());
    data.rootSprite(LOADING_ROOT, {FrameData({FrameObjectData::place(1, LOADING, 1)})});
}

}  // namespace

// Runs at 30 frames per second; the shapes are added before the clips that place them.
BundleBuilder loadingBundle() {
    LibraryData data;
    data.frameRate(30);
    addShapes(data);
    addClips(data);
    BundleBuilder bundle("library/loading.json", "loading");
    bundle.libraryName("loading").libraryData(data);
    return bundle;
}

}  // namespace content_generator
