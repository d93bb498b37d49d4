/*
 * Tests Graphics, which records drawing commands and builds from them a drawing of fill and stroke
 * items. That drawing serves bounds and hit tests. The cases check how strokes widen bounds and
 * that hit tests follow each fill's even-odd area while ignoring strokes. They also check the
 * order of items when a fill starts mid-line, and copy-on-write sharing of the recording between
 * copies made by copyFrom. The last tests cover gradient stops and the parsing of style names.
 */
#include "kit/view/display/Graphics.h"

#include <gtest/gtest.h>

#include "kit/view/display/BitmapData.h"

namespace view::display {
namespace {

// Each case draws on a fresh Graphics and compares bounds() as {x, y, width, height}.
TEST(GraphicsTest, BoundsCoverFillsAndStrokesWithHalfTheLineWidth) {
    struct Case {
        const char* name;
        void (*draw)(Graphics&);
        geom::Rectangle expected;
    };
    const Case cases[] = {
        {"filled rectangle",
         [](Graphics& g) {
             g.beginFill(0xFF0000);
             g.drawRect(10, 20, 30, 40);
         },
         {10, 20, 30, 40}},
        {"horizontal stroke grows by half its thickness on every side",
         [](Graphics& g) {
             // A 10-thick line from (0, 0) to (100, 0) widens by 5 on every side, ends included: x
             // -5..105, y -5..5.
             g.lineStyle({.thickness = 10});
             g.moveTo(0, 0);
             g.lineTo(100, 0);
         },
         {-5, -5, 110, 10}},
        {"hairline stroke keeps a zero height",
         [](Graphics& g) {
             g.lineStyle({.thickness = 0});
             g.moveTo(5, 5);
             g.lineTo(15, 5);
         },
         {5, 5, 10, 0}},
        {"curve reaches its extreme, not its control point",
         [](Graphics& g) {
             g.beginFill(0);
             g.moveTo(0, 0);
             // The quadratic curve from (0, 0) to (100, 0) peaks at t = 0.5, where y = 2 * 0.5 *
             // 0.5 * 100 = 50, half the control point's 100.
             g.curveTo(50, 100, 100, 0);
         },
         {0, 0, 100, 50}},
        {"fill and stroke united",
         [](Graphics& g) {
             g.beginFill(0);
             g.drawRect(0, 0, 10, 10);
             g.endFill();
             // The 2-thick line spans x 19..31 and y 19..21. United with the 10 x 10 fill, that
             // gives {0, 0, 31, 21}.
             g.lineStyle({.thickness = 2});
             g.moveTo(20, 20);
             g.lineTo(30, 20);
         },
         {0, 0, 31, 21}},
        {"moves alone draw nothing",
         [](Graphics& g) {
             g.beginFill(0);
             g.moveTo(50, 50);
             g.moveTo(60, 60);
         },
         {}},
        {"lines after lineStyle() with no fill draw nothing",
         [](Graphics& g) {
             // With no arguments no line is drawn, and without a fill these lines leave nothing.
             g.lineStyle();
             g.moveTo(0, 0);
             g.lineTo(10, 10);
         },
         {}},
    };
    for (const Case& testCase : cases) {
        Graphics graphics;
        testCase.draw(graphics);
        EXPECT_EQ(graphics.bounds(), testCase.expected) << testCase.name;
    }
}

TEST(GraphicsTest, HitTestUsesTheEvenOddRuleOfFills) {
    Graphics graphics;
    graphics.beginFill(0x00FF00);
    graphics.drawRect(0, 0, 100, 100);
    graphics.drawRect(50, 50, 100, 100);  // same fill: the overlap is a hole
    graphics.endFill();
    graphics.lineStyle({.thickness = 20});
    graphics.moveTo(0, 200);
    graphics.lineTo(200, 200);

    // Points in one square only hit; (75, 75) lies in both and (125, 25) in neither.
    EXPECT_TRUE(graphics.hitTestPoint(25, 25));
    EXPECT_TRUE(graphics.hitTestPoint(125, 125));
    EXPECT_FALSE(graphics.hitTestPoint(75, 75));
    EXPECT_FALSE(graphics.hitTestPoint(125, 25));
    EXPECT_FALSE(graphics.hitTestPoint(100, 200)) << "strokes do not count";
}

TEST(GraphicsTest, HitTestClosesAnOpenFillAndFollowsCurves) {
    Graphics graphics;
    graphics.beginFill(0);
    graphics.moveTo(0, 0);
    graphics.curveTo(50, 100, 100, 0);  // never closed by a line back to the start
    // The fill closes from (100, 0) straight back to (0, 0), and the curve peaks at y 50. So (50,
    // 40) is inside, (50, 60) lies past the peak and (50, -1) beyond the closing edge.
    EXPECT_TRUE(graphics.hitTestPoint(50, 40));
    EXPECT_FALSE(graphics.hitTestPoint(50, 60));
    EXPECT_FALSE(graphics.hitTestPoint(50, -1));
}

// Points near the edges of holes, curves and crossing outlines, and of a shape seen through its parent's
// rotation and scale (the case a pointer meets).
TEST(GraphicsTest, HitTestFollowsTheEvenOddAreaOfEachFill) {
    struct Case {
        const char* name;
        void (*draw)(Graphics&);
        geom::Point point;
        bool hits;
    };
    const auto ring = [](Graphics& g) {
        g.beginFill(0);
        g.drawRect(0, 0, 100, 100);
        g.drawRect(25, 25, 50, 50);
    };
    const auto circle = [](Graphics& g) {
        g.beginFill(0);
        g.drawCircle(0, 0, 100);
    };
    // A five-pointed star drawn in one stroke: its centre is wound twice, so by even-odd it is a hole.
    const auto star = [](Graphics& g) {
        g.beginFill(0);
        g.moveTo(0, -100);
        g.lineTo(59, 81);
        g.lineTo(-95, -31);
        g.lineTo(95, -31);
        g.lineTo(-59, 81);
    };
    // Two beginFill calls make two fills, each tested on its own, so their overlap is not a hole.
    const auto twoFills = [](Graphics& g) {
        g.beginFill(0);
        g.drawRect(0, 0, 10, 10);
        g.beginFill(0);
        g.drawRect(5, 5, 10, 10);
    };
    // The ring's hole spans 25..75, and a point exactly on the outer edge counts as inside. At 45
    // degrees, (70.5, 70.5) is 70.5 * √2 ≈ 99.7 from the circle's centre, inside radius 100. (71,
    // 71) is ≈ 100.4 away, outside.
    const Case cases[] = {
        {"ring", ring, {10, 50}, true},
        {"hole of a ring", ring, {50, 50}, false},
        {"just inside the hole's edge", ring, {25.5, 50}, false},
        {"just outside the hole's edge", ring, {24.5, 50}, true},
        {"on an edge", ring, {0, 50}, true},
        {"beside the outline", ring, {-0.5, 50}, false},
        {"circle, just inside at 45 degrees", circle, {70.5, 70.5}, true},
        {"circle, just outside at 45 degrees", circle, {71, 71}, false},
        {"circle, inside at its widest", circle, {99.9, 0}, true},
        {"circle, outside at its widest", circle, {100.1, 0}, false},
        {"star, a point", star, {0, -90}, true},
        {"star, the doubly wound centre", star, {0, 0}, false},
        {"star, between two points", star, {0, 60}, false},
        {"overlap of two fills hits either", twoFills, {7, 7}, true},
    };
    for (const Case& testCase : cases) {
        Graphics graphics;
        testCase.draw(graphics);
        EXPECT_EQ(graphics.hitTestPoint(testCase.point.x, testCase.point.y), testCase.hits) << testCase.name;
    }
}

TEST(GraphicsTest, StrokesDrawnInsideAFillArePaintedOverIt) {
    Graphics graphics;
    // The stroke started before beginFill becomes an item of its own. The fill then begins at the
    // pen, (10, 0), and the stroke drawn while filling comes after it as a third item.
    graphics.lineStyle({.thickness = 1, .color = 0x111111});
    graphics.moveTo(0, 0);
    graphics.lineTo(10, 0);
    graphics.beginFill(0x222222);
    graphics.lineTo(10, 10);
    graphics.lineTo(0, 0);
    graphics.endFill();

    const auto& items = graphics.drawing().items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<StrokeItem>(items[0]));
    ASSERT_TRUE(std::holds_alternative<FillItem>(items[1]));
    EXPECT_EQ(std::get<FillItem>(items[1]).outline.segments.front().point, (geom::Point{10, 0}))
        << "a fill starts at the pen";
    EXPECT_TRUE(std::holds_alternative<StrokeItem>(items[2]));
}

TEST(GraphicsTest, LineStyleWithNoArgumentsStopsTheLine) {
    Graphics graphics;
    graphics.lineStyle({.thickness = 3});
    graphics.moveTo(0, 0);
    graphics.lineTo(10, 0);
    graphics.lineStyle();
    graphics.lineTo(10, 10);

    const auto& items = graphics.drawing().items;
    ASSERT_EQ(items.size(), 1u);
    // Only the stroke drawn before lineStyle() remains, with its two segments; the lineTo after it
    // adds no item.
    EXPECT_EQ(std::get<StrokeItem>(items[0]).outline.segments.size(), 2u);
}

TEST(GraphicsTest, CopyFromTakesTheDrawingAndStaysIndependent) {
    auto bitmapData = BitmapData::create(4, 4);
    Graphics source;
    source.beginBitmapFill(bitmapData, geom::Matrix{2, 0, 0, 2, 0, 0}, BitmapRepeat::Clamp, Smoothing::On);
    source.drawRect(0, 0, 8, 8);

    Graphics copy;
    copy.lineStyle({.thickness = 1});
    copy.lineTo(50, 50);
    const auto before = copy.changeCount();
    // copyFrom replaces the copy's earlier line, which is why the bounds below are only the 8 x 8
    // rectangle.
    copy.copyFrom(source);

    EXPECT_EQ(copy.commands(), source.commands());
    EXPECT_GT(copy.changeCount(), before);
    EXPECT_EQ(copy.bounds(), (geom::Rectangle{0, 0, 8, 8}));
    const auto& fill = std::get<BitmapFill>(std::get<Graphics::BeginFill>(copy.commands()[0]).fill);
    EXPECT_EQ(fill.bitmapData, bitmapData) << "bitmap data is shared";

    // Clearing the source leaves the copy's six commands and its hit test untouched.
    source.clear();
    EXPECT_EQ(copy.commands().size(), 6u);
    EXPECT_TRUE(copy.hitTestPoint(4, 4));
}

TEST(GraphicsTest, CopiesShareTheRecordingUntilOneChanges) {
    Graphics source;
    source.beginFill(0xFF0000);
    source.drawRect(0, 0, 8, 8);
    Graphics copy;
    copy.copyFrom(source);
    Graphics second;
    second.copyFrom(copy);

    // Compared by address: all three share one recording and one drawing.
    EXPECT_EQ(&copy.commands(), &source.commands());
    EXPECT_EQ(&second.commands(), &source.commands());
    EXPECT_EQ(&second.drawing(), &source.drawing()) << "the drawing is made once for all copies";

    const auto sourceChanges = source.changeCount();
    // The first write to a shared recording copies it for the writer alone. The source's change
    // count and bounds stay as they were.
    copy.lineTo(50, 50);
    EXPECT_NE(&copy.commands(), &source.commands());
    EXPECT_EQ(copy.commands().size(), 7u);
    EXPECT_EQ(source.commands().size(), 6u);
    EXPECT_EQ(second.commands().size(), 6u);
    EXPECT_EQ(source.changeCount(), sourceChanges);
    EXPECT_EQ(source.bounds(), (geom::Rectangle{0, 0, 8, 8}));
    EXPECT_EQ(second.bounds(), (geom::Rectangle{0, 0, 8, 8}));

    // The last holder changes the recording in place, and its drawing is made again.
    source.clear();
    second.lineTo(20, 0);
    // The pen's line to (20, 0) widens the fill's area to a width of 20 while the height stays 8.
    EXPECT_EQ(second.bounds(), (geom::Rectangle{0, 0, 20, 8}));
    EXPECT_TRUE(source.isEmpty());
}

TEST(GraphicsTest, ClearEmptiesTheDrawingAndCountsAsAChange) {
    Graphics graphics;
    graphics.beginFill(0);
    graphics.drawCircle(0, 0, 10);
    EXPECT_FALSE(graphics.bounds().isEmpty());
    const auto before = graphics.changeCount();

    graphics.clear();
    EXPECT_TRUE(graphics.isEmpty());
    EXPECT_TRUE(graphics.drawing().items.empty());
    EXPECT_EQ(graphics.bounds(), geom::Rectangle{});
    EXPECT_FALSE(graphics.hitTestPoint(0, 0));
    EXPECT_GT(graphics.changeCount(), before);

    graphics.beginFill(0);
    graphics.drawRect(0, 0, 1, 1);
    EXPECT_EQ(graphics.bounds(), (geom::Rectangle{0, 0, 1, 1})) << "the pen and fill start over";
}

TEST(GraphicsTest, BitmapFillPixelChangesFollowCopiesAndStopAtClear) {
    const auto pixels = BitmapData::create(2, 2);
    Graphics original;
    original.beginBitmapFill(pixels);
    Graphics copy;
    copy.copyFrom(original);

    // The count follows the pixels of the drawing's bitmap fills. The copy fills with the same
    // BitmapData, so a write to it shows through the copy.
    const std::uint64_t before = copy.bitmapFillChangeCount();
    pixels->setPixel32(0, 0, 0xFF00FF00);
    EXPECT_NE(copy.bitmapFillChangeCount(), before) << "the copy fills with the same pixels";

    copy.clear();
    const std::uint64_t cleared = copy.bitmapFillChangeCount();
    pixels->setPixel32(1, 1, 0xFF00FF00);
    EXPECT_EQ(copy.bitmapFillChangeCount(), cleared) << "a cleared drawing no longer shows them";
}

TEST(GraphicsTest, GradientStopsPairUpToTheShortestListWithRatiosClamped) {
    Graphics graphics;
    // Three colours, two alphas and three ratios make two stops, and ratios -10 and 300 clamp to 0
    // and 255.
    graphics.beginGradientFill(GradientType::Radial, {0xFF0000, 0x00FF00, 0x0000FF}, {1, 0.5}, {-10, 300, 128});
    const auto& gradient = std::get<GradientFill>(std::get<Graphics::BeginFill>(graphics.commands()[0]).fill).gradient;
    ASSERT_EQ(gradient.stops.size(), 2u);
    EXPECT_EQ(gradient.stops[0], (GradientStop{0xFF0000, 1, 0}));
    EXPECT_EQ(gradient.stops[1], (GradientStop{0x00FF00, 0.5, 255}));
    EXPECT_EQ(gradient.matrix, geom::Matrix{}) << "no matrix: the unit gradient square";
}

TEST(GraphicsTest, StyleNamesOfTheLibraryData) {
    EXPECT_EQ(gradientTypeFromString("radial"), GradientType::Radial);
    EXPECT_EQ(gradientTypeFromString("linear"), GradientType::Linear);
    EXPECT_EQ(spreadMethodFromString("reflect"), SpreadMethod::Reflect);
    EXPECT_EQ(spreadMethodFromString("repeat"), SpreadMethod::Repeat);
    EXPECT_EQ(spreadMethodFromString("pad"), SpreadMethod::Pad);
    EXPECT_EQ(interpolationMethodFromString("linearRGB"), InterpolationMethod::LinearRgb);
    EXPECT_EQ(interpolationMethodFromString("rgb"), InterpolationMethod::Rgb);
    EXPECT_EQ(lineScaleModeFromString("none"), LineScaleMode::None);
    EXPECT_EQ(lineScaleModeFromString("vertical"), LineScaleMode::Vertical);
    EXPECT_EQ(lineScaleModeFromString("horizontal"), LineScaleMode::Horizontal);
    EXPECT_EQ(capsStyleFromString("none"), CapsStyle::None);
    EXPECT_EQ(capsStyleFromString("square"), CapsStyle::Square);
    EXPECT_EQ(jointStyleFromString("miter"), JointStyle::Miter);
    EXPECT_EQ(jointStyleFromString("bevel"), JointStyle::Bevel);
    // Unknown or empty names take the drawing defaults.
    EXPECT_EQ(gradientTypeFromString(""), GradientType::Linear);
    EXPECT_EQ(spreadMethodFromString("mirror"), SpreadMethod::Pad);
    EXPECT_EQ(capsStyleFromString(""), CapsStyle::Round);
    EXPECT_EQ(jointStyleFromString("x"), JointStyle::Round);
    EXPECT_EQ(lineScaleModeFromString(""), LineScaleMode::Normal);
}

}  // namespace
}  // namespace view::display
