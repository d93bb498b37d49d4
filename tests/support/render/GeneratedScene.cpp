/*
 * Builds a random animated display tree from one seed, for comparing how renderers draw the same
 * frames. The constructor draws every choice from one generator: pictures, an optional backdrop,
 * and nested shapes, bitmaps, texts, containers and masked groups, each wrapped in an Actor that
 * holds its starting state and the schedules by which it moves, turns, grows, leaves the tree,
 * hides and changes tint, filters or drawing. showFrame(n) puts every object in its state for
 * frame n, counting schedules from frame 1. leaveOut strips one feature from a built scene,
 * featuresNamed reads features from a comma-separated list, and description writes the tree as
 * text.
 */
#include "tests/support/render/GeneratedScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <type_traits>
#include <variant>
#include <numbers>
#include <stdexcept>

#include "kit/view/display/Bitmap.h"
#include "kit/view/display/Graphics.h"
#include "kit/view/display/Shape.h"
#include "kit/view/render/CairoHandles.h"
#include "kit/view/text/StaticText.h"
#include "kit/view/text/TextField.h"

namespace view::render::testing {

using display::BitmapData;
using display::DisplayObject;
using display::Graphics;
using display::Sprite;
using Random = std::mt19937;

namespace {

// From this depth on, addChild draws only from its first six cases, which leaves out masked groups
// and one of the two container cases; a container can still be made there, and its children are
// made deeper still.
constexpr int DEEPEST = 2;

// A whole number from 0 to count - 1; count must be at least 1.
int pick(Random& random, int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }
double between(Random& random, double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
}
// between gives values from 0 up to but not including 1, so a probability of 0 never holds and 1
// always does.
bool chance(Random& random, double probability) { return between(random, 0, 1) < probability; }
// Every element of the array is built before the pick, so a random element draws from the
// generator on every call even when another is picked; changing such a list shifts every later
// draw of the scene.
template <typename Value, std::size_t count>
Value oneOf(Random& random, const std::array<Value, count>& values) {
    return values[static_cast<std::size_t>(pick(random, static_cast<int>(count)))];
}
// Any 24-bit RGB value, with no alpha byte.
std::uint32_t anyColor(Random& random) { return std::uint32_t(pick(random, 0x1000000)); }

// When something happens: in runs of `length` frames, on and off by turns, the first run `offset`
// frames short; always as `startsOn` says when the length is 0.
struct Schedule {
    int length = 0;
    int offset = 0;
    bool startsOn = true;

    // With length 4, offset 1 and startsOn true: frames 1 and 2 give (frame + 1) / 4 = 0, even, so
    // on; frames 3 to 6 give 1, off; frame 7 gives 2, on again. The offset cuts the first run to
    // frames 0 to 2.
    bool on(int frame) const {
        if (length == 0) return startsOn;
        return (((frame + offset) / length) % 2 == 0) == startsOn;
    }
    // The frames from 1 to `frame` on which it is on.
    int framesOnUpTo(int frame) const {
        // Recounted from frame 1 on each call, so the count depends on the frame alone and not on
        // which frames were shown before.
        int count = 0;
        for (int each = 1; each <= frame; ++each) count += on(each) ? 1 : 0;
        return count;
    }
};

Schedule runsOf(Random& random) {
    // Runs of 2 to 25 frames, the first cut anywhere within its length, on or off first with even
    // odds.
    const int length = 2 + pick(random, 24);
    return {length, pick(random, length), chance(random, 0.5)};
}

// Sometimes on and off by turns, mostly on throughout.
Schedule mostlyOn(Random& random, double changing) {
    // A default Schedule has length 0 and starts on, so it is on in every frame.
    return chance(random, changing) ? runsOf(random) : Schedule{};
}

// A place with the kinds of fractions a movie's coordinates have: none, halves, quarters, any.
double placeBetween(Random& random, double low, double high) {
    // 0.0 is listed twice, so whole places come up more often. The result can pass high by less
    // than 1: low 4 and high 20 may give 19.7.
    const double whole = std::floor(between(random, low, high));
    return whole + oneOf(random, std::array{0.0, 0.0, 0.5, 0.25, 0.7, between(random, 0, 1)});
}

// A step per moving frame: by whole pixels (of the stage, and of a frame scaled 1.25 for multiples of
// 4), or by parts of one.
double stepOf(Random& random) {
    // Half the steps are whole sizes and half fractional, each negated with even odds.
    const double size = chance(random, 0.5) ? oneOf(random, std::array{1.0, 2.0, 3.0, 4.0, 8.0, 12.0})
                                            : oneOf(random, std::array{0.25, 0.5, 0.3, 0.75, 1.6, 2.5});
    return chance(random, 0.5) ? size : -size;
}

geom::ColorTransform anyTint(Random& random) {
    // Three times in ten only the fourth value varies, the first three staying 1 and the rest 0.
    if (chance(random, 0.3)) return {1, 1, 1, between(random, 0.2, 1), 0, 0, 0, 0};
    return {between(random, 0.2, 1.3), between(random, 0.2, 1.3), between(random, 0.2, 1.3), between(random, 0.3, 1),
            between(random, -90, 90),  between(random, -90, 90),  between(random, -90, 90),  chance(random, 0.2) ? between(random, -40, 40) : 0};
}

filters::ColorMatrixFilter anyColorMatrix(Random& random) {
    // Four matrices of 20 values, the fifth of each row of five an offset. In the contrast case
    // the offset 128 * (1 - gain) keeps the middle level: with gain 2 the offset is -128, and 128
    // maps to 2 * 128 - 128 = 128.
    switch (pick(random, 4)) {
        case 0: {  // contrast
            const double gain = between(random, 1.2, 2.5);
            const double offset = 128 * (1 - gain);
            return filters::ColorMatrixFilter({gain, 0, 0, 0, offset, 0, gain, 0, 0, offset, 0, 0, gain, 0, offset, 0, 0, 0, 1, 0});
        }
        case 1:  // channels swapped
            // Each colour channel takes one other input channel, in a rotated order, with alpha
            // kept.
            return filters::ColorMatrixFilter({0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0});
        case 2: {  // grey
            // The three weights of each row add up to 1, so white stays white.
            return filters::ColorMatrixFilter(
                {0.3, 0.59, 0.11, 0, 0, 0.3, 0.59, 0.11, 0, 0, 0.3, 0.59, 0.11, 0, 0, 0, 0, 0, 1, 0});
        }
        default: {  // anything, alpha included
            std::vector<double> values(20);
            for (double& value : values) value = between(random, -0.6, 1.4);
            // Indices 4, 9, 14 and 19 end each row of five and get a wider range than the
            // multipliers.
            for (const int offset : {4, 9, 14, 19}) values[static_cast<std::size_t>(offset)] = between(random, -60, 60);
            return filters::ColorMatrixFilter(values);
        }
    }
}

filters::BitmapFilter anyFilter(Random& random) {
    // Quality is 1 four times in five, otherwise 2 or 3; it is drawn before the kind, so every
    // kind takes a draw for it.
    const int quality = chance(random, 0.8) ? 1 : 2 + pick(random, 2);
    switch (pick(random, 4)) {
        case 0:
            return filters::BlurFilter{between(random, 0, 12), between(random, 0, 12), quality};
        case 1:
            return anyColorMatrix(random);
        case 2: {
            filters::GlowFilter glow;
            glow.color = anyColor(random);
            glow.alpha = between(random, 0.3, 1);
            glow.blurX = between(random, 1, 12);
            glow.blurY = between(random, 1, 12);
            glow.strength = between(random, 0.5, 4);
            glow.quality = quality;
            glow.inner = chance(random, 0.25);
            glow.knockout = chance(random, 0.15);
            return glow;
        }
        default: {
            filters::DropShadowFilter shadow;
            shadow.distance = between(random, -6, 10);
            shadow.angle = between(random, 0, 360);
            shadow.color = anyColor(random);
            shadow.alpha = between(random, 0.3, 1);
            shadow.blurX = between(random, 0, 10);
            shadow.blurY = between(random, 0, 10);
            shadow.strength = between(random, 0.5, 3);
            shadow.quality = quality;
            shadow.inner = chance(random, 0.2);
            shadow.knockout = chance(random, 0.1);
            shadow.hideObject = chance(random, 0.1);
            return shadow;
        }
    }
}

std::vector<filters::BitmapFilter> anyFilters(Random& random) {
    std::vector<filters::BitmapFilter> list;
    // One or two filters per set.
    for (int count = 1 + pick(random, 2); count > 0; --count) list.push_back(anyFilter(random));
    return list;
}

display::BlendMode anyBlendMode(Random& random) {
    // Any blend mode value from 0 up to and including Shader.
    return display::BlendMode(static_cast<display::BlendMode::Value>(pick(random, display::BlendMode::Shader + 1)));
}

// Ramps, diagonal stripes and cells of other colours (some half transparent), so that a texel off shows.
std::shared_ptr<BitmapData> anyPicture(Random& random) {
    // Six sizes, square and not, down to 7 by 9.
    static constexpr std::array<std::array<int, 2>, 6> SIZES{{{32, 40}, {16, 16}, {48, 24}, {7, 9}, {64, 64}, {20, 33}}};
    const auto [width, height] = oneOf(random, SIZES);
    const bool transparent = chance(random, 0.4);
    auto picture = BitmapData::create(width, height, transparent ? display::Transparency::Transparent
                                                                 : display::Transparency::Opaque);
    const std::uint32_t tint = anyColor(random);
    const int stripe = 2 + pick(random, 6);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red rises from 0 at the left to 255 at the right and blue from top to bottom: at
            // width 7, column 3 gets 255 * 3 / 6 = 127. The max keeps a width or height of 1 from
            // dividing by 0.
            const auto red = static_cast<std::uint32_t>(255 * x / std::max(width - 1, 1));
            const auto blue = static_cast<std::uint32_t>(255 * y / std::max(height - 1, 1));
            // Green alternates 220 and 30 on diagonal stripes `stripe` pixels wide.
            const std::uint32_t green = ((x + y) / stripe) % 2 ? 220 : 30;
            std::uint32_t pixel = 0xFF000000u | red << 16 | green << 8 | blue;
            // Cells where x / 5 + y / 3 is a multiple of 7 take the opaque tint.
            if ((x / 5 + y / 3) % 7 == 0) pixel = 0xFF000000u | tint;
            // In a transparent picture, one 4 by 4 cell in three keeps its colour at alpha 0x80.
            if (transparent && (x / 4 + y / 4) % 3 == 0) pixel = (pixel & 0xFFFFFF) | 0x80000000u;
            picture->setPixel32(x, y, pixel);
        }
    }
    return picture;
}

geom::Matrix turnedAndScaled(double scaleX, double scaleY, double degrees, double x, double y) {
    // Calls scale, turn about the origin and move in that order.
    geom::Matrix matrix;
    matrix.scale(scaleX, scaleY);
    matrix.rotate(degrees * std::numbers::pi / 180);
    matrix.translate(x, y);
    return matrix;
}

void beginAnyFill(Random& random, Graphics& graphics, const std::vector<std::shared_ptr<BitmapData>>& pictures,
                  double size) {
    // One fill in four is solid, two in four a gradient, one in four a picture.
    switch (pick(random, 4)) {
        case 0:
            graphics.beginFill(anyColor(random), chance(random, 0.6) ? 1 : between(random, 0.2, 1));
            return;
        case 1:
        case 2: {
            // Two to four stops with ratios spread evenly from 0 to 255: three stops give 0, 127
            // and 255.
            const int stops = 2 + pick(random, 3);
            std::vector<std::int32_t> colors, ratios;
            std::vector<double> alphas;
            for (int stop = 0; stop < stops; ++stop) {
                colors.push_back(static_cast<std::int32_t>(anyColor(random)));
                alphas.push_back(chance(random, 0.7) ? 1 : between(random, 0, 1));
                ratios.push_back(255 * stop / (stops - 1));
            }
            const auto type = pick(random, 2) ? display::GradientType::Linear : display::GradientType::Radial;
            const auto spread = static_cast<display::SpreadMethod>(pick(random, 3));
            const auto interpolation = static_cast<display::InterpolationMethod>(pick(random, 2));
            // The gradient box is 0.4 to 1.2 times the shape's size, its height varied, its corner
            // moved by -box / 2 so it sits about the origin where outlines are drawn.
            const double box = size * between(random, 0.4, 1.2);
            graphics.beginGradientFill(
                type, colors, alphas, ratios,
                geom::Matrix::gradientBox(box, box * between(random, 0.5, 1.5), between(random, -3, 3), -box / 2, -box / 2),
                spread, interpolation, chance(random, 0.3) ? between(random, -0.9, 0.9) : 0);
            return;
        }
        default: {
            // pictures_ holds two to four pictures from the constructor, so the pick always has
            // one to choose.
            const auto& picture = pictures[static_cast<std::size_t>(pick(random, static_cast<int>(pictures.size())))];
            std::optional<geom::Matrix> matrix;
            // Picture matrices: none, an even scale, a scale with a turn, or a shift alone.
            switch (pick(random, 4)) {
                case 0:
                    break;  // the identity
                case 1: {
                    const double scale = oneOf(random, std::array{0.5, 1.25, 2.0, 3.0, between(random, 0.3, 3)});
                    matrix = turnedAndScaled(scale, scale, 0, placeBetween(random, -10, 10), placeBetween(random, -10, 10));
                    break;
                }
                case 2:
                    matrix = turnedAndScaled(between(random, 0.5, 2.5), between(random, 0.5, 2.5),
                                             oneOf(random, std::array{23.0, 45.0, 90.0, -30.0, between(random, -180, 180)}),
                                             placeBetween(random, -10, 10), placeBetween(random, -10, 10));
                    break;
                default:
                    matrix = turnedAndScaled(1, 1, 0, placeBetween(random, -20, 20), placeBetween(random, -20, 20));
                    break;
            }
            graphics.beginBitmapFill(picture, matrix,
                                     chance(random, 0.7) ? display::BitmapRepeat::Repeat : display::BitmapRepeat::Clamp,
                                     chance(random, 0.5) ? display::Smoothing::On : display::Smoothing::Off);
            return;
        }
    }
}

void anyLineStyle(Random& random, Graphics& graphics) {
    display::LineStyle style;
    // Thickness 0 is one of the choices; the style enums are picked from their first 4, 3 and 3
    // values.
    style.thickness = oneOf(random, std::array{0.0, 1.0, 2.0, 3.5, between(random, 0.5, 8)});
    style.color = anyColor(random);
    style.alpha = chance(random, 0.7) ? 1 : between(random, 0.3, 1);
    style.pixelHinting = chance(random, 0.3);
    style.scaleMode = static_cast<display::LineScaleMode>(pick(random, 4));
    style.caps = static_cast<display::CapsStyle>(pick(random, 3));
    style.joints = static_cast<display::JointStyle>(pick(random, 3));
    style.miterLimit = between(random, 1, 8);
    graphics.lineStyle(style);
}

void drawStar(Graphics& graphics, int points, double outer, double inner) {
    // A star of `points` tips has 2 * points + 1 corners, the last on the first, so the outline
    // closes; corners alternate outer and inner radius and start at -pi/2, above the origin with y
    // pointing down. With 5 points they are 36 degrees apart.
    for (int corner = 0; corner <= 2 * points; ++corner) {
        const double radius = corner % 2 ? inner : outer;
        const double angle = corner * std::numbers::pi / points - std::numbers::pi / 2;
        if (corner == 0) {
            graphics.moveTo(radius * std::cos(angle), radius * std::sin(angle));
        } else {
            graphics.lineTo(radius * std::cos(angle), radius * std::sin(angle));
        }
    }
}

void drawOutline(Random& random, Graphics& graphics, double size) {
    switch (pick(random, 6)) {
        case 0:
            graphics.drawRect(placeBetween(random, -size, 0), placeBetween(random, -size, 0),
                              placeBetween(random, 4, 2 * size), placeBetween(random, 4, 2 * size));
            break;
        case 1:
            graphics.drawEllipse(-size / 2, -size / 3, size * between(random, 0.5, 1.5), size * between(random, 0.4, 1));
            break;
        case 2:
            graphics.drawCircle(0, 0, size * between(random, 0.3, 0.8));
            break;
        case 3:
            drawStar(graphics, 5 + pick(random, 4), size * 0.7, size * between(random, 0.2, 0.5));
            break;
        case 4:
            // Three quadratic curves from (-size / 2, 0) back to the same point close the outline.
            graphics.moveTo(-size / 2, 0);
            graphics.curveTo(0, -size, size / 2, 0);
            graphics.curveTo(size * between(random, 0, 0.8), size / 2, 0, size / 2);
            graphics.curveTo(-size, size / 2, -size / 2, 0);
            break;
        default:  // a thin bar, turned or not
            graphics.drawRect(-size, -1.5, 2 * size, between(random, 1, 4));
            break;
    }
}

void drawSomething(Random& random, Graphics& graphics, const std::vector<std::shared_ptr<BitmapData>>& pictures) {
    const double size = between(random, 10, 60);
    // Three shapes in ten get a line style; those are filled seven times in ten, the others
    // always, and endFill is called either way.
    const bool lined = chance(random, 0.3);
    if (lined) anyLineStyle(random, graphics);
    if (!lined || chance(random, 0.7)) beginAnyFill(random, graphics, pictures, size);
    drawOutline(random, graphics, size);
    // A second, smaller outline is drawn within the same fill as the first.
    if (chance(random, 0.3)) drawOutline(random, graphics, size * 0.6);
    graphics.endFill();
}

// Glyph outlines of a word, as static text is drawn.
void drawWordOutlines(Graphics& graphics, const std::string& word, double size, bool bold) {
    // A 1 by 1 surface is enough: cairo builds the text path here and draws nothing.
    SurfaceHandle surface{cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1)};
    ContextHandle context{cairo_create(surface.get())};
    cairo_select_font_face(context.get(), "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(context.get(), size);
    // Moving to y = size puts the baseline there, so the glyphs lie below the origin.
    cairo_move_to(context.get(), 0, size);
    cairo_text_path(context.get(), word.c_str());
    // The flattened path holds moves, lines and closes, its curves turned into lines; closes are
    // passed over, and each entry is stepped past by its header's length.
    const PathHandle path{cairo_copy_path_flat(context.get())};
    for (int index = 0; index < path->num_data; index += path->data[index].header.length) {
        const cairo_path_data_t& data = path->data[index];
        const cairo_path_data_t& point = path->data[index + 1];
        if (data.header.type == CAIRO_PATH_MOVE_TO) graphics.moveTo(point.point.x, point.point.y);
        if (data.header.type == CAIRO_PATH_LINE_TO) graphics.lineTo(point.point.x, point.point.y);
    }
}

// The words mix capitals, lower case, spaces, digits and an ampersand.
constexpr std::array<const char*, 8> WORDS{"Tide", "Harbour lights", "Quill 123", "Merrow", "Ebb & flow",
                                           "Salt wind", "North Star", "gyre"};


// Folds place into [start, start + length): with start -40 and length 720, place -50 gives
// fmod(-10, 720) = -10, plus 720 and fmod again 710, so -40 + 710 = 670. The second fmod brings
// positive remainders back under length; a length of 0 or less leaves place as it is.
double wrapped(double place, double start, double length) {
    if (length <= 0) return place;
    return start + std::fmod(std::fmod(place - start, length) + length, length);
}

}  // namespace

// One per object the scene animates, masks outside the tree included; parent stays set while the
// object is out of the tree, so it can be put back.
struct GeneratedScene::Actor {
    std::shared_ptr<DisplayObject> object;
    std::shared_ptr<Sprite> parent;  // null for a mask outside the tree
    // Where the object starts; step is added once for each frame on which moving is on.
    geom::Point home;
    geom::Point step;
    Schedule moving;
    // What moves out of this area comes back on its other side (its sides are whole pixels apart).
    geom::Rectangle area;
    double rotation = 0;
    double spin = 0;
    Schedule turning;
    double scaleX = 1;
    double scaleY = 1;
    double growth = 0;
    Schedule growing;
    Schedule present;
    Schedule shown;
    bool servesAsMask = false;
    // Tints are taken in turn, tintLength frames each, the identity first; filterSets work the
    // same way with filterLength.
    std::vector<geom::ColorTransform> tints{geom::ColorTransform{}};
    int tintLength = 1;
    std::vector<std::vector<filters::BitmapFilter>> filterSets{{}};
    int filterLength = 1;
    // What the object shows as its drawing, pixels or text, by variant.
    std::function<void(int variant)> showVariant;
    // 0 means no variants: the object keeps variant 0 throughout.
    int variantLength = 0;
    int shownVariant = 0;
    // The last rotation set here; rotation is compared with it, while scales are compared with
    // what the object reports.
    double shownRotation = 0;

    void showFrame(int frame) {
        // Moved frames are counted rather than frames, so a paused object resumes where it
        // stopped: a step of 2 on for 10 of the first 15 frames puts it 20 from home before
        // wrapping.
        const int moved = moving.framesOnUpTo(frame);
        object->setX(wrapped(home.x + step.x * moved, area.x, area.width));
        object->setY(wrapped(home.y + step.y * moved, area.y, area.height));
        // Only what changes is set: a movie's timeline leaves alone what stays.
        const double turned = rotation + spin * turning.framesOnUpTo(frame);
        const double grown = 1 + growth * growing.framesOnUpTo(frame);
        if (turned != shownRotation) object->setRotation(turned);
        if (scaleX * grown != object->scaleX()) object->setScaleX(scaleX * grown);
        if (scaleY * grown != object->scaleY()) object->setScaleY(scaleY * grown);
        shownRotation = turned;
        object->setVisible(shown.on(frame));
        // With tintLength 3 and three tints, frames 0 to 2 use the first, 3 to 5 the second, 6 to
        // 8 the third, and frame 9 the first again.
        const geom::ColorTransform& tint = tints[static_cast<std::size_t>(frame / tintLength) % tints.size()];
        if (object->colorTransform() != tint) object->setColorTransform(tint);
        const auto& filterSet = filterSets[static_cast<std::size_t>(frame / filterLength) % filterSets.size()];
        if (object->filters() != filterSet) object->setFilters(filterSet);
        // Variants cycle 0, 1, 2, one for each of the three texts or colours the builders prepare.
        const int variant = variantLength > 0 ? (frame / variantLength) % 3 : 0;
        if (variant != shownVariant) {
            showVariant(variant);
            shownVariant = variant;
        }
    }
};

GeneratedScene::GeneratedScene(unsigned seed) {
    Random random(seed);
    // 60 to 120 frames.
    frameCount_ = 60 + pick(random, 61);
    // Some scenes are busy all over; in calm ones a few small objects change over a still backdrop, and
    // frames are drawn in small parts.
    liveliness_ = between(random, 0.05, 0.8);
    root_ = Sprite::create();
    // Two to four pictures; allPixels_ starts with them and gains each bitmap's pixels, so
    // leaveOut can flatten every picture that shows.
    for (int count = 2 + pick(random, 3); count > 0; --count) pictures_.push_back(anyPicture(random));
    allPixels_ = pictures_;
    // The backdrop is added before any child, so it stays at the bottom of the root.
    if (chance(random, 0.6)) addBackdrop(random);
    // Three to seven children of the root.
    for (int count = 3 + pick(random, 5); count > 0; --count) addChild(random, root_, 0);
}

GeneratedScene::~GeneratedScene() = default;

// Pictures are flattened to one colour in place, which also changes fills that show them;
// flatPictures_ then keeps bitmap variants from painting over them.
void GeneratedScene::leaveOut(Feature feature) {
    if (feature == Feature::Pictures) {
        for (const auto& pixels : allPixels_)
            pixels->fillRect({0, 0, double(pixels->width()), double(pixels->height())}, 0xFF6080A0);
        flatPictures_ = true;
    }
    for (const auto& actor : actors_) {
        DisplayObject& object = *actor->object;
        const bool text = dynamic_cast<text::TextField*>(&object) || dynamic_cast<text::StaticText*>(&object);
        // For masks, both the mask actors and the content they mask are left out, and a
        // never-present schedule keeps showFrame from adding them back.
        const bool masking = actor->servesAsMask || object.mask();
        if ((feature == Feature::Texts && text) || (feature == Feature::Masks && masking)) {
            actor->present = Schedule{0, 0, false};
            if (actor->parent && object.parent()) actor->parent->removeChild(actor->object);
        }
        // One empty set clears the filters at the next showFrame, which compares and sets them.
        if (feature == Feature::Filters) actor->filterSets = {{}};
        // Blend modes are set once, here; showFrame never touches them.
        if (feature == Feature::BlendModes) object.setBlendMode(display::BlendMode::Normal);
    }
}

// Splits on commas and matches names exactly: "masks,filters" gives Masks then Filters, an empty
// string or a trailing comma adds nothing, and an empty name as in "masks,,filters" throws.
std::vector<GeneratedScene::Feature> GeneratedScene::featuresNamed(const std::string& names) {
    static const std::array<std::pair<const char*, Feature>, 5> NAMES{{{"pictures", Feature::Pictures},
                                                                    {"texts", Feature::Texts},
                                                                    {"masks", Feature::Masks},
                                                                    {"filters", Feature::Filters},
                                                                    {"blendmodes", Feature::BlendModes}}};
    std::vector<Feature> features;
    std::size_t start = 0;
    while (start < names.size()) {
        const std::size_t end = std::min(names.find(',', start), names.size());
        const std::string name = names.substr(start, end - start);
        const auto found = std::find_if(NAMES.begin(), NAMES.end(), [&](const auto& entry) { return name == entry.first; });
        if (found == NAMES.end()) throw std::invalid_argument("No feature of a generated scene is called \"" + name + "\"");
        features.push_back(found->second);
        start = end + 1;
    }
    return features;
}

namespace {

// Text kinds are tested first; a sprite is a container or mask holder, and anything else, backdrop
// included, is called a shape.
std::string kindOf(const DisplayObject& object) {
    if (dynamic_cast<const text::TextField*>(&object)) return "text field";
    if (dynamic_cast<const text::StaticText*>(&object)) return "static text";
    if (dynamic_cast<const display::Bitmap*>(&object)) return "bitmap";
    if (dynamic_cast<const Sprite*>(&object)) return "sprite";
    return "shape";
}

std::string scheduleText(const Schedule& schedule) {
    // Follows Schedule::on: length 4, offset 1 and startsOn true print as "runs of 4 from 1 on".
    if (schedule.length == 0) return schedule.startsOn ? "always" : "never";
    return "runs of " + std::to_string(schedule.length) + " from " + std::to_string(schedule.offset) +
           (schedule.startsOn ? " on" : " off");
}

std::string filterText(const filters::BitmapFilter& filter) {
    return std::visit(
        [](const auto& each) -> std::string {
            using Filter = std::decay_t<decltype(each)>;
            if constexpr (std::is_same_v<Filter, filters::BlurFilter>) return "blur";
            if constexpr (std::is_same_v<Filter, filters::ColorMatrixFilter>) return "colour matrix";
            if constexpr (std::is_same_v<Filter, filters::GlowFilter>) return each.inner ? "inner glow" : "glow";
            if constexpr (std::is_same_v<Filter, filters::DropShadowFilter>) return "drop shadow";
            // A filter kind not listed prints as a question mark.
            return "?";
        },
        filter);
}

}  // namespace

// One line per actor, in actors_ order, indented two spaces per level below the root, giving its
// index, kind, parent, place and whatever differs from the defaults, so a failing seed's scene can
// be read.
std::string GeneratedScene::description() const {
    std::string text;
    // The root is at depth -1 so its children are at 0; numbers maps each object to its index,
    // which names parents and masks.
    std::map<const DisplayObject*, int> depths{{root_.get(), -1}};
    std::map<const DisplayObject*, std::size_t> numbers;
    for (std::size_t index = 0; index < actors_.size(); ++index) numbers[actors_[index]->object.get()] = index;
    // Children are made before their parents: depths follow once every parent is known.
    for (int pass = 0; pass < 4; ++pass) {
        // Each forward pass settles one more level, so four passes reach four levels below the
        // root; an object still without a depth is written unindented.
        for (const auto& actor : actors_) {
            if (actor->parent && depths.contains(actor->parent.get())) depths[actor->object.get()] = depths[actor->parent.get()] + 1;
        }
    }
    for (std::size_t index = 0; index < actors_.size(); ++index) {
        const Actor& actor = *actors_[index];
        const DisplayObject& object = *actor.object;
        std::ostringstream line;
        line << std::string(std::size_t(2 * std::max(0, depths.contains(&object) ? depths[&object] : 0)), ' ') << "#"
             << index << " " << kindOf(object);
        if (actor.parent) {
            line << " in " << (actor.parent == root_ ? std::string("root") : "#" + std::to_string(numbers[actor.parent.get()]));
        } else {
            line << " outside the tree";
        }
        line << " at (" << actor.home.x << ", " << actor.home.y << ")";
        if (actor.step.x != 0 || actor.step.y != 0)
            line << " moving (" << actor.step.x << ", " << actor.step.y << ") " << scheduleText(actor.moving);
        if (actor.rotation != 0) line << " turned " << actor.rotation;
        if (actor.spin != 0) line << " spinning " << actor.spin << " " << scheduleText(actor.turning);
        if (actor.scaleX != 1 || actor.scaleY != 1) line << " scaled " << actor.scaleX << " x " << actor.scaleY;
        if (actor.growth != 0) line << " growing " << actor.growth << " " << scheduleText(actor.growing);
        // Present and visible are printed only when their schedule has runs.
        if (actor.present.length != 0) line << " present " << scheduleText(actor.present);
        if (actor.shown.length != 0) line << " visible " << scheduleText(actor.shown);
        if (actor.tints.size() > 1) line << " " << actor.tints.size() << " tints every " << actor.tintLength;
        for (const auto& set : actor.filterSets) {
            if (set.empty()) continue;
            line << " filters";
            for (const auto& filter : set) line << " " << filterText(filter);
            line << ";";
        }
        if (actor.filterSets.size() > 1) line << " changing every " << actor.filterLength;
        if (object.blendMode() != display::BlendMode::Normal) line << " blend " << object.blendMode().toString();
        if (object.mask()) line << " masked by #" << numbers[object.mask().get()];
        if (actor.servesAsMask) line << " (a mask)";
        if (object.cacheAsBitmap()) line << " cached as bitmap";
        if (actor.showVariant) line << " variants every " << actor.variantLength;
        text += line.str() + "\n";
    }
    return text;
}

// Three passes in this order: each actor's state, then removal of those absent this frame, then
// re-adding of those present again.
void GeneratedScene::showFrame(int frame) {
    for (const auto& actor : actors_) actor->showFrame(frame);
    for (const auto& actor : actors_) {
        // Removing first keeps siblings that leave this frame out of the count below.
        if (actor->parent && !actor->present.on(frame) && actor->object->parent()) actor->parent->removeChild(actor->object);
    }
    for (std::size_t index = 0; index < actors_.size(); ++index) {
        const Actor& actor = *actors_[index];
        if (!actor.parent || !actor.present.on(frame) || actor.object->parent()) continue;
        // Insertion at the count of earlier siblings in the tree keeps actors_ order as stacking
        // order: with siblings A, B, C and only B returning, A is in the tree, so B goes to index
        // 1, between A and C. Earlier siblings returning this frame were added in earlier turns
        // and are counted.
        int below = 0;
        for (std::size_t earlier = 0; earlier < index; ++earlier) {
            const Actor& sibling = *actors_[earlier];
            below += sibling.parent == actor.parent && sibling.object->parent() ? 1 : 0;
        }
        actor.parent->addChildAt(actor.object, below);
    }
}

// A still picture or gradient over the whole stage, as a movie's background is: the repeated,
// unsmoothed picture at the identity most of all, under which any texel off shows.
void GeneratedScene::addBackdrop(Random& random) {
    // Half the backdrops are the first picture repeated at the identity, a quarter the last
    // picture turned 10 to 80 degrees, a quarter a linear gradient across the stage.
    auto shape = display::Shape::create();
    Graphics& graphics = *shape->graphics();
    switch (pick(random, 4)) {
        case 0:
        case 1:
            graphics.beginBitmapFill(pictures_.front(), std::nullopt, display::BitmapRepeat::Repeat,
                                     chance(random, 0.8) ? display::Smoothing::Off : display::Smoothing::On);
            break;
        case 2:
            graphics.beginBitmapFill(pictures_.back(), turnedAndScaled(1, 1, between(random, 10, 80), 0, 0),
                                     display::BitmapRepeat::Repeat, display::Smoothing::Off);
            break;
        default:
            graphics.beginGradientFill(display::GradientType::Linear, {0x80A0C0, 0xE0C090}, {1, 1}, {0, 255},
                                       geom::Matrix::gradientBox(STAGE_WIDTH, STAGE_HEIGHT, 1.2));
            break;
    }
    graphics.drawRect(0, 0, STAGE_WIDTH, STAGE_HEIGHT);
    // The backdrop's actor has no step, spin or schedules, so only its tint may change, three
    // times in ten, between the identity and one tint every 5 to 24 frames.
    auto actor = std::make_unique<Actor>();
    actor->object = shape;
    actor->parent = root_;
    if (chance(random, 0.3)) {
        actor->tints = {geom::ColorTransform{}, anyTint(random)};
        actor->tintLength = 5 + pick(random, 20);
    }
    root_->addChild(shape);
    actors_.push_back(std::move(actor));
}

void GeneratedScene::addChild(Random& random, const std::shared_ptr<Sprite>& parent, int depth) {
    // Below DEEPEST the nine cases give a shape, a container or a masked group two chances in nine
    // each, and a bitmap, text field or static text one each.
    switch (pick(random, depth < DEEPEST ? 9 : 6)) {
        case 0:
        case 1:
            addActor(random, parent, buildShape(random), depth);
            break;
        case 2:
            addActor(random, parent, buildBitmap(random), depth);
            break;
        case 3:
            addActor(random, parent, buildTextField(random), depth);
            break;
        case 4:
            addActor(random, parent, buildStaticText(random), depth);
            break;
        case 5:
        case 6:
            addActor(random, parent, buildContainer(random, depth + 1), depth);
            break;
        default:
            addMaskedGroup(random, parent, depth);
            break;
    }
}

// The drawing uses a generator of its own, seeded from the scene's plus the variant, so a variant
// always redraws the same way and redrawing takes nothing from the scene's generator. Three shapes
// in ten keep the drawing as their variants.
GeneratedScene::Built GeneratedScene::buildShape(Random& random) {
    auto shape = display::Shape::create();
    const unsigned drawingSeed = static_cast<unsigned>(random());
    // The closure captures this for pictures_, so the scene must outlive the shape's variants.
    const auto draw = [this, drawingSeed, graphics = shape->graphics()](int variant) {
        Random drawing(drawingSeed + static_cast<unsigned>(variant));
        graphics->clear();
        drawSomething(drawing, *graphics, pictures_);
    };
    draw(0);
    return {shape, chance(random, 0.3) ? draw : std::function<void(int)>{}};
}

GeneratedScene::Built GeneratedScene::buildBitmap(Random& random) {
    const auto& source = pictures_[static_cast<std::size_t>(pick(random, static_cast<int>(pictures_.size())))];
    // A picture some fills show too, whose pixels change: or a copy of it of this bitmap's own.
    const auto pixels = chance(random, 0.5) ? source : source->clone();
    allPixels_.push_back(pixels);
    auto bitmap = display::Bitmap::create(pixels, static_cast<display::PixelSnapping>(pick(random, 3)),
                                          chance(random, 0.5) ? display::Smoothing::On : display::Smoothing::Off);
    if (chance(random, 0.4)) {
        // A patch of 1 to 8 pixels each way starting anywhere in the picture, so it may run past
        // the right or bottom edge.
        const geom::Rectangle changed{double(pick(random, pixels->width())), double(pick(random, pixels->height())),
                                      double(1 + pick(random, 8)), double(1 + pick(random, 8))};
        // Variants 0 and 1 paint opaque colours, variant 2 a colour at alpha 0x60.
        const std::array<std::uint32_t, 3> colors{0xFF000000u | anyColor(random), 0xFF000000u | anyColor(random),
                                                  0x60000000u | anyColor(random)};
        const auto paint = [this, pixels, changed, colors](int variant) {
            // Once pictures are flattened, variants paint nothing and the flat colour stays.
            if (!flatPictures_) pixels->fillRect(changed, colors[static_cast<std::size_t>(variant)]);
        };
        // Variant 0 is painted now, so the first frame already shows it.
        paint(0);
        return {bitmap, paint};
    }
    return {bitmap, {}};
}

GeneratedScene::Built GeneratedScene::buildTextField(Random& random) {
    auto field = text::TextField::create();
    text::TextFormat format;
    format.font = oneOf(random, std::array{"_sans", "_serif", "_typewriter", "_sans"});
    format.size = 9 + pick(random, 14);
    format.color = anyColor(random);
    if (chance(random, 0.2)) format.bold = true;
    if (chance(random, 0.2)) format.italic = true;
    field->setDefaultTextFormat(format);
    field->setWidth(placeBetween(random, 40, 160));
    field->setHeight(placeBetween(random, 16, 50));
    if (chance(random, 0.3)) {
        field->setBorder(true);
        field->setBorderColor(anyColor(random));
    }
    if (chance(random, 0.3)) {
        field->setBackground(true);
        field->setBackgroundColor(anyColor(random));
    }
    if (chance(random, 0.2)) {
        field->setMultiline(true);
        field->setWordWrap(true);
    }
    // The third text has a line break, which multiline fields show on two lines.
    const std::array<std::string, 3> texts{oneOf(random, WORDS), oneOf(random, WORDS),
                                           std::string(oneOf(random, WORDS)) + "\n" + oneOf(random, WORDS)};
    field->setText(texts[0]);
    if (!chance(random, 0.4)) return {field, {}};
    // The closure holds a plain pointer; the actor keeps the field alive.
    return {field, [field = field.get(), texts](int variant) { field->setText(texts[static_cast<std::size_t>(variant)]); }};
}

GeneratedScene::Built GeneratedScene::buildStaticText(Random& random) {
    // The text is set, but what draws is the filled glyph outlines in its graphics, at a font size
    // of 8 to 25.
    auto text = text::StaticText::create();
    const std::string word = oneOf(random, WORDS);
    text->setText(word);
    Graphics& graphics = *text->_graphics();
    graphics.beginFill(anyColor(random));
    drawWordOutlines(graphics, word, 8 + pick(random, 18), chance(random, 0.3));
    graphics.endFill();
    return {text, {}};
}

// Children are added through addChild at the container's depth, so their actors enter actors_
// before the container's, which the caller adds. Two containers in ten also draw something
// themselves.
GeneratedScene::Built GeneratedScene::buildContainer(Random& random, int depth) {
    auto container = Sprite::create();
    if (chance(random, 0.2)) drawSomething(random, *container->graphics(), pictures_);
    for (int count = 1 + pick(random, 3); count > 0; --count) addChild(random, container, depth);
    return {container, {}};
}

// Content clipped by a mask that is in the tree beside it (and may leave and rejoin the tree while the
// content stays), or outside the tree.
void GeneratedScene::addMaskedGroup(Random& random, const std::shared_ptr<Sprite>& parent, int depth) {
    // Seven masks in ten sit in the tree beside the content; the others get no parent and are
    // never added.
    const bool maskInTree = chance(random, 0.7);
    Built mask;
    if (chance(random, 0.7)) {
        mask = buildShape(random);
    } else {
        // The holder's parts are not actors, so they never move or change by themselves.
        auto holder = Sprite::create();
        for (int count = 1 + pick(random, 2); count > 0; --count) {
            auto part = display::Shape::create();
            part->setX(placeBetween(random, -30, 30));
            part->setY(placeBetween(random, -30, 30));
            drawSomething(random, *part->graphics(), pictures_);
            holder->addChild(part);
        }
        mask.object = holder;
    }
    const std::shared_ptr<DisplayObject> maskObject = mask.object;
    // The reference stays valid after later addActor calls because each Actor lives behind its own
    // unique_ptr.
    Actor& maskActor = addActor(random, maskInTree ? parent : nullptr, std::move(mask), depth);
    maskActor.servesAsMask = true;
    // Only a mask in the tree can come and go by a schedule.
    if (maskInTree && chance(random, 0.5)) maskActor.present = runsOf(random);

    // The content is added after its mask, so it stacks above a mask in the same parent.
    Built masked = chance(random, 0.7) ? buildContainer(random, depth + 1) : buildShape(random);
    masked.object->setMask(maskObject);
    Actor& maskedActor = addActor(random, parent, std::move(masked), depth);
    // Masks are placed about where their content is.
    maskedActor.home = {maskActor.home.x + between(random, -20, 20), maskActor.home.y + between(random, -20, 20)};
}

// Draws every other property of the actor, adds the object to its parent and returns the actor,
// which the caller may change further.
GeneratedScene::Actor& GeneratedScene::addActor(Random& random, const std::shared_ptr<Sprite>& parent, Built built,
                                                int depth) {
    auto actor = std::make_unique<Actor>();
    actor->object = std::move(built.object);
    actor->parent = parent;
    actor->showVariant = std::move(built.showVariant);
    if (actor->showVariant) actor->variantLength = 4 + pick(random, 30);
    // Top-level objects move over the stage plus a 40-pixel margin on each side, deeper ones in a
    // 150-pixel square from -50 about their parent's origin; homes keep 20 pixels inside.
    actor->area = depth == 0 ? geom::Rectangle{-40, -40, STAGE_WIDTH + 80, STAGE_HEIGHT + 80} : geom::Rectangle{-50, -50, 150, 150};
    actor->home = {placeBetween(random, actor->area.x + 20, actor->area.x + actor->area.width - 20),
                   placeBetween(random, actor->area.y + 20, actor->area.y + actor->area.height - 20)};
    // Liveliness scales the chance of each change over time: at 0.05, moving is drawn 5 times in
    // 100, spinning and presence about 1.7, visibility about 0.8 and tints 2.5.
    if (chance(random, liveliness_)) {
        // Seven in ten moving objects step along x and half along y, so some keep a zero step.
        actor->step = {chance(random, 0.7) ? stepOf(random) : 0, chance(random, 0.5) ? stepOf(random) : 0};
        actor->moving = mostlyOn(random, 0.6);
    }
    if (chance(random, 0.25)) actor->rotation = oneOf(random, std::array{23.0, 45.0, 90.0, -30.0, between(random, -180, 180)});
    if (chance(random, liveliness_ / 3)) {
        actor->spin = oneOf(random, std::array{2.0, 23.0, -7.0, 0.5, 90.0});
        actor->turning = mostlyOn(random, 0.6);
    }
    if (chance(random, 0.3)) {
        actor->scaleX = between(random, 0.5, 1.8);
        actor->scaleY = chance(random, 0.5) ? actor->scaleX : between(random, 0.5, 1.8);
    }
    if (chance(random, 0.1)) {
        // Growth is added to the scale factor per growing frame: 0.02 over 20 such frames makes it
        // 1.4.
        actor->growth = between(random, -0.01, 0.02);
        actor->growing = runsOf(random);
    }
    if (chance(random, liveliness_ / 3)) actor->present = runsOf(random);
    if (chance(random, liveliness_ / 6)) actor->shown = runsOf(random);
    if (chance(random, liveliness_ / 2)) {
        // One to three tints follow the identity, each held 1 to 10 frames.
        for (int count = 1 + pick(random, 3); count > 0; --count) actor->tints.push_back(anyTint(random));
        actor->tintLength = 1 + pick(random, 10);
    }
    // The first filter set is always there; a second comes four times in ten and an empty set
    // twice in ten, which turns filters off for a while.
    if (chance(random, 0.2)) {
        actor->filterSets = {anyFilters(random)};
        if (chance(random, 0.4)) actor->filterSets.push_back(anyFilters(random));
        if (chance(random, 0.2)) actor->filterSets.push_back({});
        actor->filterLength = 3 + pick(random, 30);
    }
    if (chance(random, 0.3)) actor->object->setBlendMode(anyBlendMode(random));
    if (chance(random, 0.05)) actor->object->setCacheAsBitmap(true);
    // An actor without a parent, a mask outside the tree, is never added.
    if (parent) parent->addChild(actor->object);
    actors_.push_back(std::move(actor));
    return *actors_.back();
}

}  // namespace view::render::testing
