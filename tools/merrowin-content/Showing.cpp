#include "tools/merrowin-content/Showing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "tests/animation/support/TextData.h"
#include "tools/merrowin-content/GlyphFont.h"
#include "tools/merrowin-content/Pictures.h"
#include "tools/merrowin-content/Shapes.h"
#include "tools/merrowin-content/Timeline.h"

namespace content_generator {

using test_support::BundleBuilder;
using test_support::ButtonStates;
using test_support::ColorTransformData;
using test_support::FrameData;
using test_support::FrameObjectData;
using test_support::LibraryData;
using test_support::MatrixData;
using test_support::ShapeCommands;

namespace {

constexpr double WIDTH = 800;
constexpr double HEIGHT = 600;
constexpr double HORIZON = 430;
// A cloud's shape reaches this far left and right of its origin; its blur a few pixels further; and it
// thins away over this many pixels before its reach meets an edge of the design area.
constexpr double CLOUD_LEFT = 58;
constexpr double CLOUD_RIGHT = 132;
constexpr double CLOUD_BLUR_REACH = 6;
constexpr int CLOUD_FADE = 80;

// Symbol ids of the movie.
enum Symbol : int {
    SPARKLE_BITMAP = 1,
    WAVES_BITMAP = 2,
    SKY = 10,
    DUSK = 11,
    SUN = 12,
    SUN_RAYS = 13,
    FAR_HILLS = 14,
    NEAR_HILLS = 15,
    SEA = 16,
    CLOUD = 17,
    WING_UP = 18,
    WING_DOWN = 19,
    STAR = 20,
    IRIS = 21,
    DESIGN_AREA = 27,
    MOON = 22,
    REFLECTION = 23,
    LANTERN_LIGHT = 24,
    LANTERN_DARK = 25,
    LANTERN_HIT = 26,
    BIRD = 30,
    TWINKLE = 31,
    TITLE_FONT = 40,
    TITLE = 41,
    SUBTITLE = 42,
    CAPTION_FIRST = 43,
    LANTERN = 50,
    MOVIE_ROOT = 100,
};

std::int32_t opaque(std::uint32_t rgb) {
    return static_cast<std::int32_t>(0xFF000000u | rgb);
}

// The movie's story time: it stands still while the movie waits at "stop" and steps to "play".
int story(int frame) {
    if (frame < STOP_FRAME) return frame;
    if (frame <= PLAY_FRAME) return STOP_FRAME;
    return frame - (PLAY_FRAME - STOP_FRAME);
}

ColorTransformData tint(double red, double green, double blue, double alpha = 1) {
    ColorTransformData transform;
    transform.redMultiplier = red;
    transform.greenMultiplier = green;
    transform.blueMultiplier = blue;
    transform.alphaMultiplier = alpha;
    return transform;
}

// Night falls over these story frames.
double nightfall(int frame) {
    return ramp(story(frame), 300, 560, 0, 1);
}

void addShapes(LibraryData& data) {
    ShapeCommands sky;
    sky.beginGradientFill("linear", {0x2E6FD0, 0x8EC5F0, 0xFCE3B0}, {1, 1, 1}, {0, 170, 255},
                          verticalGradientBox(0, 0, WIDTH, HORIZON))
        .rectangle(0, 0, WIDTH, HORIZON + 2)
        .endFill();
    data.shape(SKY, sky);

    ShapeCommands dusk;
    dusk.beginGradientFill("linear", {0x1A1E50, 0x5A3C88, 0xE08A70}, {1, 1, 1}, {0, 150, 255},
                           verticalGradientBox(0, 0, WIDTH, HEIGHT))
        .rectangle(0, 0, WIDTH, HEIGHT)
        .endFill();
    data.shape(DUSK, dusk);

    ShapeCommands sun;
    sun.beginGradientFill("radial", {0xFFFDE8, 0xFFE070, 0xFFA030}, {1, 1, 1}, {0, 150, 255},
                          gradientBox(-55, -55, 110, 110))
        .circle(0, 0, 55)
        .endFill();
    data.shape(SUN, sun);

    ShapeCommands rays;
    rays.beginGradientFill("radial", {0xFFE9A0, 0xFFC060}, {0.75, 0}, {40, 255}, gradientBox(-190, -190, 380, 380));
    star(rays, 0, 0, 190, 60, 12).endFill();
    data.shape(SUN_RAYS, rays);

    ShapeCommands farHills;
    farHills.beginFill(0x5C7FA8);
    smoothHill(farHills,
               {{-20, 350}, {90, 300}, {200, 340}, {330, 280}, {470, 345}, {600, 295}, {720, 330}, {820, 310}},
               HORIZON + 4)
        .endFill();
    data.shape(FAR_HILLS, farHills);

    ShapeCommands nearHills;
    nearHills.lineStyle(3, 0x2F5A2A)
        .beginGradientFill("linear", {0x5E9E48, 0x2F6A30}, {1, 1}, {0, 255}, verticalGradientBox(0, 360, WIDTH, 80));
    smoothHill(nearHills, {{-20, 420}, {60, 380}, {160, 400}, {250, 372}, {330, 425}}, HORIZON + 6).endFill();
    nearHills.beginGradientFill("linear", {0x5E9E48, 0x2F6A30}, {1, 1}, {0, 255},
                                verticalGradientBox(0, 360, WIDTH, 80));
    smoothHill(nearHills, {{520, 425}, {600, 385}, {700, 365}, {760, 392}, {820, 380}}, HORIZON + 6).endFill();
    data.shape(NEAR_HILLS, nearHills);

    ShapeCommands sea;
    sea.beginBitmapFill(WAVES_BITMAP, MatrixData::translation(0, HORIZON), true, true)
        .rectangle(-64, HORIZON, WIDTH + 128, HEIGHT - HORIZON + 2)
        .endFill()
        .lineStyle(2, 0xE8F4FF, 0.7)
        .moveTo(-64 * 20, int(HORIZON * 20))
        .lineTo(int((WIDTH + 64) * 20), int(HORIZON * 20));
    data.shape(SEA, sea);

    ShapeCommands reflection;
    reflection.beginGradientFill("radial", {0xFFF0C0, 0xFFB060}, {0.9, 0}, {0, 255}, gradientBox(-60, -70, 120, 140));
    ellipse(reflection, 0, 0, 60, 70).endFill();
    data.shape(REFLECTION, reflection);

    ShapeCommands cloud;
    // Each puff is a fill of its own: overlapping paths in one fill would cut holes into each other.
    for (const auto& [x, y, radius] :
         std::vector<std::array<double, 3>>{{0, 0, 34}, {38, -14, 40}, {80, 0, 32}, {-34, 8, 24}, {110, 10, 22}}) {
        cloud.beginFill(0xFFFFFF).circle(x, y, radius).endFill();
    }
    cloud.beginFill(0xFFFFFF).rectangle(-34, 0, 144, 32).endFill();
    data.shape(CLOUD, cloud);

    ShapeCommands wingUp;
    wingUp.lineStyle(3.5, 0x24283A).moveTo(-400, 0).curveTo(-200, -360, 0, 0).curveTo(200, -360, 400, 0);
    data.shape(WING_UP, wingUp);
    ShapeCommands wingDown;
    wingDown.lineStyle(3.5, 0x24283A).moveTo(-400, 160).curveTo(-200, -120, 0, 0).curveTo(200, -120, 400, 160);
    data.shape(WING_DOWN, wingDown);

    ShapeCommands starShape;
    starShape.beginFill(0xFFF6D0);
    star(starShape, 0, 0, 7, 3, 5).endFill();
    data.shape(STAR, starShape);

    // A dark cover with a round hole, wide enough at its smallest scale to cover the design area.
    constexpr double COVER = 10'000;
    ShapeCommands iris;
    iris.beginFill(0x0B1030).rectangle(-COVER, -COVER, 2 * COVER, 2 * COVER).circle(0, 0, 100).endFill();
    data.shape(IRIS, iris);
    data.shape(DESIGN_AREA, ShapeCommands::filledRectangle(0, 0, WIDTH, HEIGHT, 0x000000));

    ShapeCommands moon;
    moon.beginGradientFill("radial", {0xFFFFFF, 0xE6ECFF, 0xB8C4E8}, {1, 1, 1}, {0, 180, 255},
                           gradientBox(-50, -50, 90, 90))
        .circle(0, 0, 38)
        .endFill();
    data.shape(MOON, moon);

    // The lantern button's three looks: lit, brighter under the mouse, pressed.
    ShapeCommands lanternLight;
    lanternLight.lineStyle(3, 0x7A4A10)
        .beginGradientFill("radial", {0xFFF4C0, 0xFFB030, 0xC06010}, {1, 1, 1}, {0, 140, 255},
                           gradientBox(-26, -26, 52, 52))
        .circle(0, 0, 26)
        .endFill();
    star(lanternLight.lineStyleNone().beginFill(0xFFFFFF, 0.9), 0, 0, 12, 5, 4).endFill();
    data.shape(LANTERN_LIGHT, lanternLight);
    ShapeCommands lanternDark;
    lanternDark.lineStyle(3, 0x4A2A08)
        .beginGradientFill("radial", {0xE0A040, 0x905010}, {1, 1}, {0, 255}, gradientBox(-24, -24, 48, 48))
        .circle(0, 0, 24)
        .endFill();
    data.shape(LANTERN_DARK, lanternDark);
    data.shape(LANTERN_HIT, ShapeCommands().beginFill(0).circle(0, 0, 30).endFill());
}

void addClips(LibraryData& data) {
    // A bird beats its wings on a timeline of its own.
    std::vector<FrameData> wingBeat(8);
    wingBeat[0].objects = {FrameObjectData::place(1, WING_UP, 1)};
    wingBeat[4].objects = {FrameObjectData::remove(1), FrameObjectData::place(2, WING_DOWN, 1)};
    data.sprite(BIRD, wingBeat);

    // A star that twinkles: the sparkle bitmap breathes and turns over it.
    Timeline twinkle(36);
    twinkle.layer({1, STAR, 1, 36, 0, std::nullopt, [](int) { return placed(0, 0); }});
    twinkle.layer({2, SPARKLE_BITMAP, 1, 36, 0, std::string("add"), [](int frame) {
                       const double wave = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * (frame - 1) / 36);
                       const double scale = 0.35 + 0.45 * wave;
                       const double angle = (frame - 1) * 2.5 * std::numbers::pi / 180;
                       // Turning about the bitmap's centre, 24 pixels from its corner.
                       const double offsetX = -24 * scale * (std::cos(angle) - std::sin(angle));
                       const double offsetY = -24 * scale * (std::sin(angle) + std::cos(angle));
                       return faded(placed(offsetX, offsetY, scale, (frame - 1) * 2.5), 0.4 + 0.6 * wave);
                   }});
    data.sprite(TWINKLE, twinkle.frames());

    ButtonStates lantern;
    lantern.up = std::vector<FrameData>{FrameData({FrameObjectData::place(1, LANTERN_LIGHT, 1)})};
    // The glow under the mouse reaches a little short of the design area's corner.
    lantern.over =
        std::vector<FrameData>{FrameData({FrameObjectData::place(1, LANTERN_LIGHT, 1)
                                              .withMatrix(MatrixData::scaleThenTranslate(1.15, 1.15, 0, 0))
                                              .withFilters(filterList({glowFilter(0xFFE080, 0.9, 10, 2)}))})};
    lantern.down = std::vector<FrameData>{FrameData({FrameObjectData::place(1, LANTERN_DARK, 1)})};
    lantern.hit = std::vector<FrameData>{FrameData({FrameObjectData::place(1, LANTERN_HIT, 1)})};
    data.button(LANTERN, lantern);
}

void addTexts(LibraryData& data) {
    const std::u32string title = U"Merrowin";
    const std::u32string subtitle = U"a day by the sea";
    const GlyphFont font(TITLE_FONT, dejaVuFile("Serif-Bold"), title + subtitle);
    data.record(font.record().toValue());
    const double titleHeight = 84;
    data.record(test_support::staticTextRecord(
        TITLE, MatrixData{}, {font.run(title, titleHeight, opaque(0xFFF2C8), -font.width(title, titleHeight) / 2, 0)}));
    const double subtitleHeight = 26;
    data.record(test_support::staticTextRecord(
        SUBTITLE, MatrixData{},
        {font.run(subtitle, subtitleHeight, opaque(0x203050), -font.width(subtitle, subtitleHeight) / 2, 0)}));

    const std::vector<std::string> captions = {"Click to walk on", "the sun leans west...", "...and the tide turns"};
    for (std::size_t index = 0; index < captions.size(); ++index) {
        core::RecordPtr field = core::Record::create();
        field->set("type", 2);
        field->set("id", CAPTION_FIRST + int(index));
        field->set("fontName", "_sans");
        field->set("fontHeight", 24 * 20);
        field->set("color", 0xFFFFFF);
        field->set("align", "center");
        field->set("text", captions[index]);
        core::ArrayPtr rect = core::makeArray();
        for (double value : {0.0, 0.0, 600.0 * 20, 36.0 * 20}) test_support::appendValue(*rect, value);
        field->set("rect", rect);
        data.record(field);
    }
}

Look skyWithNight(int frame) {
    Look look = placed(0, 0);
    const double night = nightfall(frame);
    look.colorTransform = tint(1 - 0.2 * night, 1 - 0.35 * night, 1 - 0.1 * night);
    return look;
}

Look sunAt(int frame) {
    const int time = story(frame);
    const double rising = ramp(time, 1, 120, 480, 170);
    const double y = time < 300 ? rising : ramp(time, 300, 470, 170, 500);
    const double x = ramp(time, 1, 470, 250, 470);
    Look look = placed(x, y);
    const double setting = ramp(time, 300, 470, 0, 1);
    look.colorTransform = tint(1, 1 - 0.3 * setting, 1 - 0.55 * setting);
    look.filters = filterList({glowFilter(0xFFD060, 0.85, 40, 2)});
    return look;
}

void addMovieLayers(Timeline& movie) {
    constexpr int END = MOVIE_FRAMES;
    // The player shows whatever lies beyond the design area in a window of another shape, so nothing
    // may be drawn there. The layers that reach past its edges or move across them (the sun's rays and
    // glow, the blurred far hills, the hills, the drifting sea and the birds, depths 13 to 23) are seen
    // through the design area as a mask; the full-size layers are cut to it, and the clouds keep clear
    // of its edges.
    movie.layer({3, SKY, 1, END, 0, std::nullopt, skyWithNight});
    movie.layer({12, DESIGN_AREA, 1, END, 23, std::nullopt, [](int) { return placed(0, 0); }});
    movie.layer({13, SUN_RAYS, 1, 470, 0, std::string("add"), [](int frame) {
                     const Look sun = sunAt(frame);
                     Look look = placed(sun.matrix.tx / 20, sun.matrix.ty / 20, 1, story(frame) * 0.4);
                     return faded(look, ramp(story(frame), 280, 440, 0.85, 0));
                 }});
    movie.layer({14, SUN, 1, 470, 0, std::nullopt, sunAt});
    movie.layer({15, FAR_HILLS, 1, END, 0, std::nullopt, [](int frame) {
                     Look look = placed(0, 0);
                     look.filters = filterList({blurFilter(4)});
                     const double night = nightfall(frame);
                     look.colorTransform = tint(1 - 0.4 * night, 1 - 0.4 * night, 1 - 0.2 * night);
                     return look;
                 }});
    for (int cloud = 0; cloud < 2; ++cloud) {
        // The clouds thin away before the loop frame, so the looped night runs on without a jump. They
        // drift from left to right and come round again, and keep clear of the design area's edges:
        // one thins away as it nears the right edge and gathers again from nothing by the left one.
        movie.layer({16 + cloud, CLOUD, 1, LOOP_FRAME - 1, 0, std::nullopt, [cloud](int frame) {
                         const double scale = 0.9 - 0.25 * cloud;
                         const double travel = std::fmod(story(frame) * (0.5 + 0.25 * cloud) + 420 * cloud + 120, 1100);
                         const double x = travel - 180;
                         Look look = placed(x, 80 + 70 * cloud, scale);
                         const double clearance =
                             std::min(x - CLOUD_LEFT * scale, WIDTH - x - CLOUD_RIGHT * scale) - CLOUD_BLUR_REACH;
                         const double edgeFade = ramp(int(std::floor(clearance)), 0, CLOUD_FADE, 0, 1);
                         look.visible = edgeFade > 0;
                         look.filters = filterList({blurFilter(1 + cloud)});
                         const double night = nightfall(frame);
                         const double alpha =
                             (1 - 0.4 * night) * ramp(frame, LOOP_FRAME - 60, LOOP_FRAME - 1, 1, 0) * edgeFade;
                         look.colorTransform = tint(1 - 0.5 * night, 1 - 0.55 * night, 1 - 0.3 * night, alpha);
                         return look;
                     }});
    }
    movie.layer({18, NEAR_HILLS, 1, END, 0, std::nullopt, [](int frame) {
                     Look look = placed(0, 0);
                     const double night = nightfall(frame);
                     look.colorTransform = tint(1 - 0.6 * night, 1 - 0.55 * night, 1 - 0.3 * night);
                     return look;
                 }});
    movie.layer({19, SEA, 1, END, 0, std::nullopt, [](int frame) {
                     // One tile of ripples every 120 frames: the loop's length, so the loop joins.
                     constexpr double TILE = 64;
                     constexpr double SPEED = TILE / (MOVIE_FRAMES - LOOP_FRAME);
                     Look look = placed(-std::fmod(story(frame) * SPEED, TILE), 0);
                     const double night = nightfall(frame);
                     look.colorTransform = tint(1 - 0.45 * night, 1 - 0.45 * night, 1 - 0.2 * night);
                     return look;
                 }});
    movie.layer({20, REFLECTION, 1, 470, 0, std::string("screen"), [](int frame) {
                     const Look sun = sunAt(frame);
                     const double height = std::clamp((HORIZON - sun.matrix.ty / 20) / 260, 0.0, 1.0);
                     Look look = placed(sun.matrix.tx / 20, HORIZON + 60, 1);
                     look.matrix.a = 0.7 + 0.5 * height;
                     return faded(look, 0.25 + 0.6 * height);
                 }});
    for (int bird = 0; bird < 3; ++bird) {
        const int first = 40 + 25 * bird;
        movie.layer({21 + bird, BIRD, first, first + 330, 0, std::nullopt, [bird, first](int frame) {
                         const int time = story(frame) - story(first);
                         const double x = -60 + time * (2.8 - 0.4 * bird);
                         const double y = 200 + 40 * bird + 18 * std::sin(time / (14.0 + 3 * bird));
                         return placed(x, y, 0.9 - 0.2 * bird);
                     }});
    }
    movie.layer({30, DUSK, 300, END, 0, std::string("multiply"),
                 [](int frame) { return faded(placed(0, 0), nightfall(frame) * 0.9); }});
    const std::vector<std::pair<double, double>> stars = {{90, 70},  {210, 140}, {330, 60},  {460, 120},
                                                          {560, 50}, {700, 95},  {760, 200}, {140, 230}};
    for (std::size_t index = 0; index < stars.size(); ++index) {
        const int first = 440 + 12 * int(index);
        const auto [x, y] = stars[index];
        movie.layer({31 + int(index), TWINKLE, first, END, 0, std::nullopt, [first, x, y](int frame) {
                         return faded(placed(x, y, 1.2), ramp(frame, first, first + 60, 0, 1));
                     }});
    }
    movie.layer({40, MOON, 470, END, 0, std::nullopt, [](int frame) {
                     Look look = placed(ramp(frame, 470, 600, 640, 610), ramp(frame, 470, 600, 250, 150));
                     look.filters = filterList({glowFilter(0xC8D8FF, 0.8, 28, 1.6)});
                     return faded(look, ramp(frame, 470, 540, 0, 1));
                 }});
    movie.layer({42, TITLE, 60, END, 0, std::nullopt, [](int frame) {
                     Look look = placed(WIDTH / 2, 300 - ramp(story(frame), 60, 150, 0, 80));
                     const double night = nightfall(frame);
                     look.colorTransform =
                         tint(1 - 0.25 * night, 1 - 0.1 * night, 1, ramp(story(frame), 60, 120, 0, 1));
                     look.filters = filterList({dropShadowFilter(5, 45, 0.55, 6)});
                     return look;
                 }});
    movie.layer({43, SUBTITLE, 130, 420, 0, std::nullopt, [](int frame) {
                     const double fade =
                         std::min(ramp(story(frame), 130, 170, 0, 1), ramp(story(frame), 380, 415, 1, 0));
                     return faded(placed(WIDTH / 2, 268), fade);
                 }});
    for (int caption = 0; caption < 3; ++caption) {
        const int first = STOP_FRAME + caption;
        const int last = caption == 2 ? PLAY_FRAME + 45 : first;
        const bool fadesOut = caption == 2;
        movie.layer({44 + caption, CAPTION_FIRST + caption, first, last, 0, std::nullopt, [last, fadesOut](int frame) {
                         const double alpha = fadesOut ? ramp(frame, last - 30, last, 1, 0) : 1;
                         Look look = faded(placed(WIDTH / 2 - 300, 490), alpha);
                         look.filters = filterList({dropShadowFilter(2, 45, 0.8, 3)});
                         return look;
                     }});
    }
    movie.layer({50, LANTERN, 1, END, 0, std::nullopt, [](int) { return placed(750, 550); }});
    // The picture opens through the growing hole of a dark cover over everything, seen through the
    // design area too; the hole clears the design area's corners on the last frame of the opening.
    constexpr int OPENED = 50;
    movie.layer({98, DESIGN_AREA, 1, OPENED, 99, std::nullopt, [](int) { return placed(0, 0); }});
    movie.layer({99, IRIS, 1, OPENED, 0, std::nullopt,
                 [](int frame) { return placed(WIDTH / 2, HEIGHT / 2, ramp(frame, 1, OPENED, 0.05, 5.2)); }});
}

}  // namespace

BundleBuilder movieBundle() {
    LibraryData data;
    data.frameRate(30);
    data.bitmap(SPARKLE_BITMAP, "images/sparkle.png");
    data.bitmap(WAVES_BITMAP, "images/waves.png");
    addShapes(data);
    addClips(data);
    addTexts(data);
    Timeline movie(MOVIE_FRAMES);
    movie.label(STOP_FRAME, "stop").label(PLAY_FRAME, "play");
    // The player notes a "loop" frame only when a frame tick lands on it; on a busy machine a tick can
    // pass over one frame, so the loop label stands on a few frames in a row.
    for (int frame = LOOP_FRAME; frame < LOOP_FRAME + LOOP_LABELS; ++frame) movie.label(frame, "loop");
    addMovieLayers(movie);
    data.rootSprite(MOVIE_ROOT, movie.frames());

    BundleBuilder bundle("library/merrowin.json", "merrowin");
    bundle.libraryName("merrowin").libraryData(data);
    bundle.image("images/sparkle.png", sparklePicture());
    bundle.image("images/waves.png", wavesPicture());
    return bundle;
}

}  // namespace content_generator
