/*
 * Tests the geometry and change tracking of single display objects. On the geometry side: alpha
 * clamping, width and height taken from bounds in the parent and set by scaling, container bounds,
 * and hit tests through a transformed outline with a hole. It also checks how scale and rotation
 * are read from and written into the matrix, and conversion of coordinates and colours through
 * every parent. On the tracking side: which changes set the render mark, how markCount and
 * drawingMarkCount differ, how a mask counts its users, and the matrix of an object's last owners.
 * BlendMode name parsing closes the file.
 */
#include "kit/view/display/DisplayObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "kit/view/display/Bitmap.h"
#include "kit/view/display/BlendMode.h"
#include "kit/view/display/Graphics.h"
#include "kit/view/display/Shape.h"
#include "kit/view/display/Sprite.h"

namespace view::display {
namespace {

// The local bounds of the result are exactly the given rectangle, which the size tests below rely
// on.
std::shared_ptr<Shape> filledRectangle(double x, double y, double width, double height) {
    auto shape = Shape::create();
    shape->graphics()->beginFill(0x336699);
    shape->graphics()->drawRect(x, y, width, height);
    return shape;
}

TEST(DisplayObjectTest, AlphaIsKeptWithinZeroAndOneAndReadsBackWhatWasStored) {
    const auto shape = Shape::create();
    const struct {
        double given;
        double stored;
    } cases[] = {{0.5, 0.5},
                 {-0.2, 0},
                 {1.7, 1},
                 {0.30000000000000004, 0.30000000000000004},
                 {std::numeric_limits<double>::quiet_NaN(), 0}};
    // Values in range are stored exactly, with no rounding of 0.30000000000000004. Values below 0
    // and NaN become 0, and values above 1 become 1. Alpha is the same number as the colour
    // transform's alphaMultiplier.
    for (const auto& testCase : cases) {
        shape->setAlpha(testCase.given);
        EXPECT_EQ(shape->alpha(), testCase.stored) << testCase.given;
        EXPECT_EQ(shape->colorTransform().alphaMultiplier, testCase.stored);
    }
}

TEST(DisplayObjectTest, WidthAndHeightComeFromTheBoundsInTheParent) {
    const auto shape = filledRectangle(10, 20, 40, 30);
    // The rectangle drawn at 10, 20 is 40 by 30; its offset inside the shape adds nothing to the
    // width.
    EXPECT_EQ(shape->width(), 40);
    EXPECT_EQ(shape->height(), 30);

    shape->setScaleX(2);
    shape->setX(100);
    EXPECT_EQ(shape->width(), 80) << "scale counts, position does not";
    shape->setRotation(90);
    // The 80 by 30 box turned by 90 degrees is 30 wide and 80 tall. cos 90° is not exactly 0 in
    // doubles, hence EXPECT_NEAR.
    EXPECT_NEAR(shape->width(), 30, 1e-9);
    EXPECT_NEAR(shape->height(), 80, 1e-9);
}

TEST(DisplayObjectTest, SettingWidthAndHeightScalesTheNaturalSize) {
    const auto shape = filledRectangle(0, 0, 40, 30);
    shape->setWidth(20);
    shape->setHeight(90);
    // The natural size is 40 by 30: 20 / 40 = 0.5 and 90 / 30 = 3.
    EXPECT_EQ(shape->scaleX(), 0.5);
    EXPECT_EQ(shape->scaleY(), 3);
    EXPECT_EQ(shape->width(), 20);
    EXPECT_EQ(shape->height(), 90);

    const auto empty = Shape::create();
    empty->setWidth(50);
    // With a natural width of 0 there is no ratio to take, so the scale stays at 1.
    EXPECT_EQ(empty->scaleX(), 1) << "nothing to scale";
}

TEST(DisplayObjectTest, ContainerBoundsUniteTheChildrenInTheirPlaces) {
    const auto sprite = Sprite::create();
    const auto left = filledRectangle(0, 0, 10, 10);
    const auto right = filledRectangle(0, 0, 10, 10);
    right->setX(50);
    right->setScaleY(3);
    sprite->addChild(left);
    sprite->addChild(right);
    sprite->setScaleX(2);
    // Trace: left spans 0..10. right, at x 50 with scaleY 3, spans 50..60 across and 0..30 down.
    // Their union is 60 by 30, and the sprite's scaleX 2 makes the width 120 in its parent.
    EXPECT_EQ(sprite->width(), 120);
    EXPECT_EQ(sprite->height(), 30);
    // Bounds taken against the sprite itself leave out the sprite's own scale.
    EXPECT_EQ(right->getBounds(*sprite), (geom::Rectangle{50, 0, 10, 30}));

    const auto bitmap = Bitmap::create(BitmapData::create(8, 4));
    bitmap->setY(-4);
    sprite->addChild(bitmap);
    // The 8 by 4 bitmap at y -4 spans -4..0 down and 0..8 across, which stretches the union to {0,
    // -4, 60, 34}.
    EXPECT_EQ(sprite->getBounds(*sprite), (geom::Rectangle{0, -4, 60, 34}));
}

// A shape under a parent's rotation, skew and scale is hit where it shows, holes and curves included.
TEST(DisplayObjectTest, HitTestShapeFollowsTransformedOutlines) {
    const auto shape = Shape::create();
    shape->graphics()->beginFill(0);
    shape->graphics()->drawRect(0, 0, 100, 100);
    shape->graphics()->drawCircle(50, 50, 25);  // a round hole
    // Matrix fields run a, b, c, d, tx, ty, as the rotation test below shows. So this maps both
    // axes askew and shifts by 300, -40.
    shape->setMatrix({0.5, 1.5, -2, 0.25, 300, -40});
    const auto container = Sprite::create();
    container->addChild(shape);

    const struct {
        const char* name;
        geom::Point local;
        bool hits;
    } cases[] = {
        {"in the frame around the hole", {10, 50}, true},
        {"in the hole", {50, 50}, false},
        {"just inside the hole's rim", {50, 26}, false},
        {"just outside the hole's rim", {50, 24}, true},
        {"outside the shape", {101, 50}, false},
    };
    // The rim cases sit 24 and 26 units from the hole's centre at 50, 50, inside and outside its
    // radius of 25. Each point is picked in the shape's own space and carried through the shape's
    // matrix into the untransformed container before testing.
    for (const auto& testCase : cases) {
        EXPECT_EQ(container->hitTestShape(shape->matrix().transformPoint(testCase.local)), testCase.hits)
            << testCase.name;
    }
}

TEST(DisplayObjectTest, ScaleAndRotationAreViewsOfTheMatrix) {
    const auto shape = Shape::create();
    shape->setScaleX(2);
    shape->setScaleY(3);
    shape->setRotation(90);
    // Trace with a = cos·sx, b = sin·sx, c = −sin·sy and d = cos·sy: 90° with scales 2 and 3 gives
    // 0, 2, −3, 0.
    EXPECT_EQ(shape->matrix(), (geom::Matrix{0, 2, -3, 0, 0, 0}));

    shape->setRotation(450);
    // 450 − 360 and −270 + 360 both read back as 90.
    EXPECT_EQ(shape->rotation(), 90);
    shape->setRotation(-270);
    EXPECT_EQ(shape->rotation(), 90);

    shape->setMatrix({-1, 0, 0, 1, 5, 6});
    EXPECT_EQ(shape->scaleX(), 1);
    EXPECT_EQ(shape->scaleY(), -1);
    // The flip is read as scaleY −1 with a half turn: a = cos 180° · 1 = −1 and d = cos 180° · −1
    // = 1.
    EXPECT_EQ(shape->rotation(), 180);
    EXPECT_EQ(shape->x(), 5);
    shape->setScaleX(2);
    // A new scaleX keeps rotation 180 and scaleY −1, giving a = −2 and d = 1.
    EXPECT_EQ(shape->matrix(), (geom::Matrix{-2, 0, 0, 1, 5, 6})) << "the flip survives a new scale";
}

TEST(DisplayObjectTest, LocalAndGlobalCoordinatesGoThroughEveryParent) {
    const auto outer = Sprite::create();
    const auto inner = Sprite::create();
    outer->addChild(inner);
    outer->setX(100);
    outer->setScaleX(2);
    inner->setY(10);
    inner->setRotation(90);
    const geom::Point global = inner->localToGlobal({5, 0});
    // Trace: (5, 0) turned 90° is (0, 5), and inner's y adds 10 for (0, 15). Outer's scaleX 2
    // leaves x at 0, and outer's x adds 100, giving (100, 15).
    EXPECT_NEAR(global.x, 100, 1e-9);
    EXPECT_NEAR(global.y, 15, 1e-9);
    const geom::Point local = inner->globalToLocal(global);
    EXPECT_NEAR(local.x, 5, 1e-9);
    EXPECT_NEAR(local.y, 0, 1e-9);
}

TEST(DisplayObjectTest, ConcatenatedColorTransformAppliesTheInnerOneFirst) {
    const auto outer = Sprite::create();
    const auto inner = Shape::create();
    outer->addChild(inner);
    outer->setAlpha(0.5);
    geom::ColorTransform tint;
    tint.redMultiplier = 0.5;
    tint.redOffset = 20;
    inner->setColorTransform(tint);
    const geom::ColorTransform combined = inner->concatenatedColorTransform();
    // The outer alpha 0.5 shows as the alphaMultiplier. The outer object sets only alpha, so the
    // inner red values come through as they were.
    EXPECT_EQ(combined.alphaMultiplier, 0.5);
    EXPECT_EQ(combined.redMultiplier, 0.5);
    EXPECT_EQ(combined.redOffset, 20);
}

TEST(DisplayObjectTest, ChangeMarkCoversPropertiesContentAndChildren) {
    const auto sprite = Sprite::create();
    const auto shape = Shape::create();
    const auto mask = Shape::create();
    const auto fillPixels = BitmapData::create(2, 2);
    sprite->addChild(shape);
    EXPECT_TRUE(sprite->changedSinceRender()) << "new objects count as changed";
    sprite->markRendered();
    EXPECT_FALSE(sprite->changedSinceRender());

    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"a child's position", [&] { shape->setX(3); }},
        {"a child's drawing", [&] { shape->graphics()->beginFill(0); }},
        {"the sprite's own drawing", [&] { sprite->graphics()->lineStyle(); }},
        {"a bitmap fill in a child's drawing", [&] { shape->graphics()->beginBitmapFill(fillPixels); }},
        {"the pixels of that bitmap fill", [&] { fillPixels->setPixel32(0, 0, 0xFF00FF00); }},
        {"visibility", [&] { shape->setVisible(false); }},
        {"alpha", [&] { shape->setAlpha(0.5); }},
        {"blend mode", [&] { shape->setBlendMode(BlendMode::Multiply); }},
        {"filters", [&] { shape->setFilters({filters::BlurFilter{}}); }},
        {"a mask outside the tree", [&] { sprite->setMask(mask); }},
        {"that mask's drawing", [&] { mask->graphics()->beginFill(0); }},
        {"the child list", [&] { sprite->removeChild(shape); }},
    };
    // Each change must mark the sprite, though most happen in a child, in a bitmap's pixels or in
    // a mask outside the tree. Clearing between cases keeps each check separate.
    for (const auto& change : changes) {
        change.change();
        EXPECT_TRUE(sprite->changedSinceRender()) << change.what;
        sprite->markRendered();
        EXPECT_FALSE(sprite->changedSinceRender()) << change.what;
    }
    // The sprite's x is already 0 and its alpha already 1.
    sprite->setX(0);
    sprite->setAlpha(1);
    EXPECT_FALSE(sprite->changedSinceRender()) << "setting the value already there changes nothing";
}

// `parent` holds `object`, which holds `child`; `elsewhere` and `mask` stand apart. Marks start cleared.
struct MarkedTree {
    MarkedTree() {
        parent->addChild(object);
        object->addChild(child);
        parent->markChangesRendered();
    }
    std::shared_ptr<Sprite> parent = Sprite::create();
    std::shared_ptr<Sprite> object = Sprite::create();
    std::shared_ptr<Shape> child = filledRectangle(0, 0, 10, 10);
    std::shared_ptr<Sprite> elsewhere = Sprite::create();
    std::shared_ptr<Shape> mask = filledRectangle(0, 0, 5, 5);
};

TEST(DisplayObjectTest, DrawingMarkCountLeavesOutTheObjectsOwnPlacementAndColours) {
    geom::ColorTransform tint;
    tint.redMultiplier = 0.5;
    tint.blueOffset = 30;
    const struct {
        const char* what;
        std::function<void(MarkedTree&)> change;
        bool countsAsDrawing;
    } changes[] = {
        {"x", [](MarkedTree& tree) { tree.object->setX(4); }, false},
        {"y", [](MarkedTree& tree) { tree.object->setY(-3); }, false},
        {"scale", [](MarkedTree& tree) { tree.object->setScaleX(2); }, false},
        {"rotation", [](MarkedTree& tree) { tree.object->setRotation(30); }, false},
        {"width", [](MarkedTree& tree) { tree.object->setWidth(25); }, false},
        {"matrix", [](MarkedTree& tree) { tree.object->setMatrix({1, 0, 0.5, 1, 2, 2}); }, false},
        {"alpha", [](MarkedTree& tree) { tree.object->setAlpha(0.25); }, false},
        {"colour transform", [&](MarkedTree& tree) { tree.object->setColorTransform(tint); }, false},
        {"its own drawing", [](MarkedTree& tree) { tree.object->graphics()->drawCircle(0, 0, 3); }, true},
        {"filters", [](MarkedTree& tree) { tree.object->setFilters({filters::BlurFilter{}}); }, true},
        {"blend mode", [](MarkedTree& tree) { tree.object->setBlendMode(BlendMode::Screen); }, true},
        {"visibility", [](MarkedTree& tree) { tree.object->setVisible(false); }, true},
        {"mask", [](MarkedTree& tree) { tree.object->setMask(tree.mask); }, true},
        {"a child added", [](MarkedTree& tree) { tree.object->addChild(Shape::create()); }, true},
        {"a child removed", [](MarkedTree& tree) { tree.object->removeChild(tree.child); }, true},
        {"a child's place", [](MarkedTree& tree) { tree.child->setX(6); }, true},
        {"a child's colours", [&](MarkedTree& tree) { tree.child->setColorTransform(tint); }, true},
        {"a child's drawing", [](MarkedTree& tree) { tree.child->graphics()->drawRect(0, 0, 2, 2); }, true},
        {"its owner", [](MarkedTree& tree) { tree.elsewhere->addChild(tree.object); }, true},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        MarkedTree tree;
        // markCount moves for every change. drawingMarkCount moves only when what the object draws
        // in its own space changes.
        const std::uint64_t marks = tree.object->markCount();
        const std::uint64_t drawingMarks = tree.object->drawingMarkCount();
        const std::uint64_t parentDrawingMarks = tree.parent->drawingMarkCount();
        change.change(tree);
        EXPECT_NE(tree.object->markCount(), marks);
        // Its own x, scale, alpha or colour transform only place or tint the finished drawing, so
        // they do not count. A child's place or colours are part of that drawing, so they do.
        EXPECT_EQ(tree.object->drawingMarkCount() != drawingMarks, change.countsAsDrawing);
        EXPECT_EQ(tree.object->drawingMarkedBelow(), change.countsAsDrawing);
        // What the object shows of its place and colours is the parent's drawing.
        if (tree.object->parent() == tree.parent) {
            // Skipped for the last case, where the object has moved under elsewhere.
            EXPECT_NE(tree.parent->drawingMarkCount(), parentDrawingMarks);
        }
    }
}

// Marks are counted once between clearings, but a placement mark does not hide a later drawing mark.
TEST(DisplayObjectTest, ADrawingChangeAfterAMoveInOneFrameStillCounts) {
    const struct {
        const char* what;
        std::function<void(MarkedTree&)> drawingChange;
    } drawingChanges[] = {
        {"its drawing", [](MarkedTree& tree) { tree.object->graphics()->drawCircle(0, 0, 3); }},
        {"its filters", [](MarkedTree& tree) { tree.object->setFilters({filters::GlowFilter{}}); }},
        {"a child's place", [](MarkedTree& tree) { tree.child->setY(9); }},
        {"a change counted elsewhere", [](MarkedTree& tree) { tree.object->markContentChanged(); }},
    };
    for (const auto& change : drawingChanges) {
        SCOPED_TRACE(change.what);
        MarkedTree tree;
        const std::uint64_t drawingMarks = tree.object->drawingMarkCount();
        // A move and an alpha change first leave the drawing count where it was, so the drawing
        // change that follows must still add 1 on its own.
        tree.object->setX(12);
        tree.object->setAlpha(0.5);
        EXPECT_EQ(tree.object->drawingMarkCount(), drawingMarks);
        change.drawingChange(tree);
        EXPECT_EQ(tree.object->drawingMarkCount(), drawingMarks + 1);
        tree.object->setX(13);
        tree.child->setX(1);
        EXPECT_EQ(tree.object->drawingMarkCount(), drawingMarks + 1) << "counted once until cleared";

        tree.parent->markChangesRendered();
        EXPECT_FALSE(tree.object->drawingMarkedBelow());
        tree.object->setY(2);
        EXPECT_EQ(tree.object->drawingMarkCount(), drawingMarks + 1) << "a move after clearing";
    }
}

TEST(DisplayObjectTest, MaskUseIsCountedWhileTheMaskIsSet) {
    const auto mask = Shape::create();
    auto first = Shape::create();
    const auto second = Shape::create();
    first->setMask(mask);
    // isMask stays true while any object still has this mask set.
    second->setMask(mask);
    EXPECT_TRUE(mask->isMask());
    second->setMask(nullptr);
    EXPECT_TRUE(mask->isMask());
    // Destroying first, the last object using the mask, releases that use as well. first is the
    // only non-const pointer, so it can be reset.
    first.reset();
    EXPECT_FALSE(mask->isMask());
}

// A tree of three, `top` (moved by 100) holding `middle` (scaled by 2) holding `object` (at 7, 0).
struct ChainOfOwners {
    ChainOfOwners() {
        top->setX(100);
        middle->setScaleX(2);
        object->setX(7);
        top->addChild(middle);
        middle->addChild(object);
    }
    std::shared_ptr<Sprite> top = Sprite::create();
    std::shared_ptr<Sprite> middle = Sprite::create();
    std::shared_ptr<Sprite> object = Sprite::create();
    std::shared_ptr<Sprite> elsewhere = Sprite::create();
};

TEST(DisplayObjectTest, LastOwnersMatrixFollowsTheOwnersAnObjectLastHad) {
    // lastOwnersMatrix combines the matrices of the owners an object last had, read as they are
    // now rather than as they were when it left.
    const struct {
        const char* what;
        std::function<void(ChainOfOwners&)> change;
        geom::Matrix expected;
    } cases[] = {
        {"in its parents", [](auto&) {}, {2, 0, 0, 1, 100, 0}},
        {"it left its parent", [](auto& chain) { chain.middle->removeChild(chain.object); }, {2, 0, 0, 1, 100, 0}},
        {"its former parent moves on",
         [](auto& chain) {
             chain.middle->removeChild(chain.object);
             chain.middle->setY(30);
             // Read live: middle {2,0,0,1,0,30} under top {1,0,0,3,100,0} gives a 2, d 3, tx 100
             // and ty 30 × 3 = 90.
             chain.top->setScaleY(3);
         },
         {2, 0, 0, 3, 100, 90}},
        {"its parent left, and then it",
         [](auto& chain) {
             chain.top->removeChild(chain.middle);
             // middle still had top as its last owner when it left, so top's shift of 100 remains
             // in the chain.
             chain.middle->removeChild(chain.object);
         },
         {2, 0, 0, 1, 100, 0}},
        {"it was added elsewhere",
         [](auto& chain) {
             chain.middle->removeChild(chain.object);
             chain.elsewhere->setY(5);
             // The current parent replaces the former one, so only elsewhere's y 5 counts.
             chain.elsewhere->addChild(chain.object);
         },
         {1, 0, 0, 1, 0, 5}},
        {"its former parent is gone",
         [](auto& chain) {
             chain.middle->removeChild(chain.object);
             chain.top->removeChild(chain.middle);
             // With no former owner left, the expected result is a default-constructed matrix.
             chain.middle.reset();
         },
         {}},
        {"its former parent now stands below it",
         [](auto& chain) {
             chain.middle->removeChild(chain.object);
             // middle's parent is now the object itself, so the chain stops after middle's own
             // scale 2 and top's shift is not used.
             chain.object->addChild(chain.middle);
         },
         {2, 0, 0, 1, 0, 0}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        ChainOfOwners chain;
        testCase.change(chain);
        EXPECT_EQ(chain.object->lastOwnersMatrix(), testCase.expected);
    }
}

// Names are matched exactly, lower case only, and each round-trips through toString. Capitals and
// the empty string give nullopt.
TEST(BlendModeTest, FromStringKnowsTheFifteenLowerCaseNames) {
    const char* names[] = {"normal", "add",     "alpha",    "darken",  "difference", "erase",    "hardlight", "invert",
                           "layer",  "lighten", "multiply", "overlay", "screen",     "subtract", "shader"};
    for (const char* name : names) {
        const auto mode = BlendMode::fromString(name);
        ASSERT_TRUE(mode.has_value()) << name;
        EXPECT_EQ(mode->toString(), name);
    }
    EXPECT_EQ(BlendMode::fromString("multiply"), BlendMode(BlendMode::Multiply));
    EXPECT_EQ(BlendMode::fromString("MULTIPLY"), std::nullopt);
    EXPECT_EQ(BlendMode::fromString(""), std::nullopt);
}

}  // namespace
}  // namespace view::display
