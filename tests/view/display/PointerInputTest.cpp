/*
 * Tests hit testing and pointer dispatch on a 200 x 200 stage. Helpers fill objects with
 * rectangles, name them, and log mouse events at their targets. pointerTargetAt answers which
 * object the pointer hits. pointerDown, pointerUp and pointerMove drive the events, button states
 * and the cursor. The tests cover fills, bitmaps, visibility, masks, the mouseEnabled and
 * mouseChildren flags, SimpleButton states, roll events and window scaling.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/view/display/Bitmap.h"
#include "kit/view/display/Graphics.h"
#include "kit/view/display/Shape.h"
#include "kit/view/display/SimpleButton.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/display/Stage.h"
#include "kit/view/events/MouseEvent.h"

namespace view::display {
namespace {

using events::Event;
using events::MouseEvent;

// Draws a red rectangle in the object's own coordinates and returns the same pointer, so it can
// wrap a create() call inline.
template <typename T>
std::shared_ptr<T> filled(std::shared_ptr<T> object, double x, double y, double width, double height) {
    object->graphics()->beginFill(0xFF0000);
    object->graphics()->drawRect(x, y, width, height);
    object->graphics()->endFill();
    return object;
}

// A 200 x 200 stage. The log records mouse events as "type@target", where the target is named.
class PointerInputTest : public testing::Test {
protected:
    // Names the object and logs its mouse events at the target phase as "type@name"; it returns
    // the object so it can be chained with filled.
    template <typename T>
    std::shared_ptr<T> named(std::shared_ptr<T> object, const std::string& name) {
        object->setName(name);
        for (const char* type : {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::CLICK,
                                 MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT}) {
            object->addEventListener(type, [this, name](Event& event) {
                if (event.eventPhase() == events::EventPhase::AtTarget) log.push_back(event.type() + "@" + name);
            });
        }
        return object;
    }

    std::string targetAt(double x, double y) {
        const auto target = stage->pointerTargetAt({x, y});
        // The stage is reported as "stage" instead of by its name, so a miss on every child reads
        // plainly.
        return target == stage ? "stage" : target->name();
    }

    void click(double x, double y) {
        stage->pointerDown(x, y);
        stage->pointerUp(x, y);
    }

    std::shared_ptr<core::app::ManualClock> clock = std::make_shared<core::app::ManualClock>();
    std::shared_ptr<Stage> stage = Stage::create(clock, 200, 200);
    std::vector<std::string> log;
};

TEST_F(PointerInputTest, ShapesHitOnTheirFillAndTargetTheirContainer) {
    const auto sprite = named(Sprite::create(), "sprite");
    // The shape covers stage x 50 to 70, so 55 hits it and 45 and 75 do not. The hit goes to the
    // sprite that holds the shape, not to the shape.
    sprite->setX(50);
    sprite->addChild(filled(Shape::create(), 0, 0, 20, 20));
    stage->addChild(sprite);
    EXPECT_EQ(targetAt(55, 5), "sprite");
    EXPECT_EQ(targetAt(45, 5), "stage");
    EXPECT_EQ(targetAt(75, 5), "stage");

    const auto ring = named(Sprite::create(), "ring");
    ring->graphics()->beginFill(0);
    ring->graphics()->drawRect(100, 100, 60, 60);
    // The second rectangle sits inside the first in the same fill, so 120 to 140 becomes a hole:
    // 105 is filled, 130 is not.
    ring->graphics()->drawRect(120, 120, 20, 20);
    stage->addChild(ring);
    EXPECT_EQ(targetAt(105, 105), "ring");
    EXPECT_EQ(targetAt(130, 130), "stage") << "the hole of an even-odd fill does not hit";
}

TEST_F(PointerInputTest, BitmapsHitOnTheirRectangleAndTheTopmostObjectWins) {
    const auto lower = named(filled(Sprite::create(), 0, 0, 100, 100), "lower");
    const auto upper = named(Sprite::create(), "upper");
    const auto bitmap = Bitmap::create(BitmapData::create(10, 10, Transparency::Transparent, 0x00000000));
    bitmap->setX(40);
    bitmap->setY(40);
    // The 10 x 10 bitmap at (40, 40), scaled 2 in x, covers stage x 40 to 60 and y 40 to 50.
    bitmap->setScaleX(2);
    upper->addChild(bitmap);
    stage->addChild(lower);
    // upper is added last, so it is on top of lower wherever both cover a point.
    stage->addChild(upper);
    EXPECT_EQ(targetAt(59, 45), "upper") << "transparent pixels still hit, scaled with the bitmap";
    EXPECT_EQ(targetAt(61, 45), "lower");
}

TEST_F(PointerInputTest, InvisibleObjectsAndMaskedOffAreasLetThePointerThrough) {
    const auto lower = named(filled(Sprite::create(), 0, 0, 100, 100), "lower");
    const auto hidden = named(filled(Sprite::create(), 0, 0, 100, 100), "hidden");
    const auto maskedSprite = named(filled(Sprite::create(), 0, 0, 100, 100), "masked");
    const auto mask = filled(Shape::create(), 0, 0, 50, 50);
    maskedSprite->setMask(mask);
    stage->addChild(lower);
    stage->addChild(maskedSprite);
    stage->addChild(mask);
    // hidden is the topmost object, but it is invisible below, so it never takes a hit.
    stage->addChild(hidden);
    hidden->setVisible(false);
    EXPECT_EQ(targetAt(25, 25), "masked");
    // The masked sprite is filled to 100 but masked to 50, so (75, 75) falls through to lower.
    EXPECT_EQ(targetAt(75, 75), "lower") << "outside the mask; the mask itself is never hit";

    const auto invisibleChild = filled(Shape::create(), 0, 0, 100, 100);
    invisibleChild->setVisible(false);
    const auto parent = named(Sprite::create(), "parent");
    // parent has no fill of its own, and its only child is invisible, so parent takes no hit.
    parent->addChild(invisibleChild);
    stage->addChild(parent);
    EXPECT_EQ(targetAt(75, 75), "lower");
}

// A mask that left the display list clips the pointer where it is drawn: where the parent it last had
// puts it now.
TEST_F(PointerInputTest, AMaskThatLeftClipsWhereItsFormerParentPutsIt) {
    const auto movie = Sprite::create();
    movie->setX(100);
    stage->addChild(movie);
    const auto maskedSprite = named(filled(Sprite::create(), 0, 0, 100, 100), "masked");
    const auto mask = filled(Shape::create(), 0, 0, 50, 50);
    maskedSprite->setMask(mask);
    movie->addChild(maskedSprite);
    movie->addChild(mask);
    // The mask stays set on maskedSprite after it leaves movie, and is still placed by movie's
    // offset (x 100).
    movie->removeChild(mask);
    EXPECT_EQ(targetAt(125, 25), "masked");
    // The sprite reaches x 200, but the mask ends at 150, so x 175 misses.
    EXPECT_EQ(targetAt(175, 25), "stage");
    // Moving movie down 50 moves both the sprite and the mask, so y 75 hits and y 125 (past the
    // mask's 100) misses.
    movie->setY(50);
    EXPECT_EQ(targetAt(125, 75), "masked");
    EXPECT_EQ(targetAt(125, 125), "stage");
}

TEST_F(PointerInputTest, MouseEnabledAndMouseChildrenDecideTheTarget) {
    const auto outer = named(Sprite::create(), "outer");
    const auto inner = named(filled(Sprite::create(), 0, 0, 50, 50), "inner");
    outer->addChild(inner);
    stage->addChild(outer);
    EXPECT_EQ(targetAt(10, 10), "inner");

    // With mouseChildren off, inner's hit is given to outer.
    outer->setMouseChildren(false);
    EXPECT_EQ(targetAt(10, 10), "outer");
    // Now outer refuses the hit, and mouseChildren still keeps inner from taking it.
    outer->setMouseEnabled(false);
    EXPECT_EQ(targetAt(10, 10), "stage") << "neither may take the hit";

    outer->setMouseChildren(true);
    EXPECT_EQ(targetAt(10, 10), "inner") << "a disabled container still lets its children be targets";
    // Both flags now keep the point from hitting anything but the stage.
    inner->setMouseEnabled(false);
    EXPECT_EQ(targetAt(10, 10), "stage");
}

TEST_F(PointerInputTest, ClickNeedsPressAndReleaseOnTheSameObject) {
    const auto left = named(filled(Sprite::create(), 0, 0, 50, 50), "left");
    const auto right = named(filled(Sprite::create(), 100, 0, 50, 50), "right");
    stage->addChild(left);
    stage->addChild(right);

    click(10, 10);
    // pointerDown first moves the pointer onto left, so mouseOver comes before mouseDown.
    EXPECT_EQ(log, (std::vector<std::string>{"mouseOver@left", "mouseDown@left", "mouseUp@left", "click@left"}));

    log.clear();
    stage->pointerDown(10, 10);
    // Releasing over right moves the pointer (mouseOut, mouseOver) and ends with mouseUp there;
    // there is no click, because the press was on left.
    stage->pointerUp(110, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"mouseDown@left", "mouseOut@left", "mouseOver@right", "mouseUp@right"}));
}

TEST_F(PointerInputTest, MouseEventsBubbleWithStageAndLocalPositions) {
    const auto container = Sprite::create();
    container->setX(20);
    const auto child = filled(Sprite::create(), 0, 0, 50, 50);
    // The child covers stage x 20 to 120; at stage x 60 the local x is (60 - 20) / 2 = 20.
    child->setScaleX(2);
    container->addChild(child);
    stage->addChild(container);
    std::vector<double> seen;
    container->addEventListener(MouseEvent::CLICK, [&](Event& event) {
        auto& mouse = event.as<MouseEvent>();
        // localX is measured in the target child's space, not the container's. The phase is not
        // AtTarget, because the listener is on the container and the target is the child.
        seen = {mouse.stageX(), mouse.localX(), static_cast<double>(event.eventPhase())};
    });
    click(60, 5);
    EXPECT_EQ(seen, (std::vector<double>{60, 20, 3}));
}

TEST_F(PointerInputTest, ButtonHitsOnItsHitTestStateAndSwitchesItsShownState) {
    const auto up = filled(Shape::create(), 0, 0, 10, 10);
    const auto over = filled(Shape::create(), 0, 0, 10, 10);
    const auto down = filled(Shape::create(), 0, 0, 10, 10);
    // The hit-test bitmap is 100 x 100 while the shown states are 10 x 10, so the button can be
    // hit where nothing is drawn.
    const auto hit = Bitmap::create(BitmapData::create(100, 100));
    const auto button = named(SimpleButton::create(up, over, down, hit), "button");
    stage->addChild(button);

    EXPECT_EQ(targetAt(90, 90), "button") << "the hit-test state reaches where the picture does not";
    EXPECT_EQ(targetAt(110, 10), "stage");

    EXPECT_EQ(button->currentState(), up);
    // Hovering shows the over state and the button cursor; pressing shows down; releasing returns
    // to over and sends a click.
    stage->pointerMove(50, 50);
    EXPECT_EQ(button->currentState(), over);
    EXPECT_EQ(stage->cursor(), "button");
    stage->pointerDown(50, 50);
    EXPECT_EQ(button->currentState(), down);
    stage->pointerUp(50, 50);
    EXPECT_EQ(button->currentState(), over);
    EXPECT_EQ(log.back(), "click@button");
    // Moving off the button brings back the up state and the arrow cursor.
    stage->pointerMove(150, 150);
    EXPECT_EQ(button->currentState(), up);
    EXPECT_EQ(stage->cursor(), "arrow");

    button->setVisible(false);
    EXPECT_EQ(targetAt(50, 50), "stage") << "a hidden button takes no clicks";
}

TEST_F(PointerInputTest, ButtonWithoutOverAndDownStatesKeepsShowingTheUpState) {
    const auto up = filled(Sprite::create(), 0, 0, 10, 10);
    // With over and down null, the button keeps showing up through hover and press.
    const auto button = SimpleButton::create(up, nullptr, nullptr, filled(Shape::create(), 0, 0, 10, 10));
    stage->addChild(button);
    stage->pointerMove(5, 5);
    stage->pointerDown(5, 5);
    EXPECT_EQ(button->currentState(), up);
    // The up state is on the stage and placed at the button's origin (0 in x).
    EXPECT_EQ(up->stage(), stage);
    EXPECT_EQ(up->localToGlobal({0, 0}).x, 0);
}

TEST_F(PointerInputTest, CursorFollowsButtonModeSpritesAndTheirChildren) {
    const auto sprite = filled(Sprite::create(), 0, 0, 50, 50);
    const auto child = filled(Sprite::create(), 0, 0, 10, 10);
    sprite->addChild(child);
    stage->addChild(sprite);
    stage->pointerMove(20, 20);
    EXPECT_EQ(stage->cursor(), "arrow");
    // buttonMode is turned on between two moves to the same point; the second move makes the stage
    // read the cursor again.
    sprite->setButtonMode(true);
    stage->pointerMove(20, 20);
    EXPECT_EQ(stage->cursor(), "button");
    stage->pointerMove(5, 5);
    EXPECT_EQ(stage->cursor(), "button") << "over a child of the button-mode sprite";
    // useHandCursor false brings back the arrow even though buttonMode is still on.
    sprite->setUseHandCursor(false);
    stage->pointerMove(20, 20);
    EXPECT_EQ(stage->cursor(), "arrow");
}

TEST_F(PointerInputTest, FrameStepUpdatesTheHoverWhenTheTreeChangesUnderAStillPointer) {
    const auto button =
        named(SimpleButton::create(nullptr, nullptr, nullptr, Bitmap::create(BitmapData::create(50, 50))), "button");
    button->setVisible(false);
    stage->addChild(button);
    stage->pointerMove(10, 10);
    EXPECT_EQ(stage->cursor(), "arrow");
    // Making the button visible moves no pointer; only the frame step finds the new hit, sets the
    // cursor and sends one mouseOver.
    button->setVisible(true);
    stage->step();
    EXPECT_EQ(stage->cursor(), "button");
    EXPECT_EQ(log, (std::vector<std::string>{"mouseOver@button"}));
}

TEST_F(PointerInputTest, WindowCoordinatesAreScaledToTheStage) {
    const auto sprite = named(filled(Sprite::create(), 100, 100, 10, 10), "sprite");
    stage->addChild(sprite);
    // With a scale factor of 2, window point 52 becomes stage point 104, inside the sprite's 100
    // to 110 square.
    stage->setScaleFactor(2);
    stage->pointerMove(52, 52);
    EXPECT_EQ(stage->mouseX(), 104);
    EXPECT_EQ(targetAt(stage->mouseX(), stage->mouseY()), "sprite");
    EXPECT_EQ(log, (std::vector<std::string>{"mouseOver@sprite"}));
}

TEST_F(PointerInputTest, RollEventsGoOnlyToTheObjectsThePointerLeftOrEntered) {
    // outer holds inner and sibling; the pointer moves stage -> inner -> sibling -> stage.
    const auto outer = Sprite::create();
    const auto inner = filled(Sprite::create(), 0, 0, 50, 50);
    const auto sibling = filled(Sprite::create(), 100, 0, 50, 50);
    outer->addChild(inner);
    outer->addChild(sibling);
    stage->addChild(outer);
    std::vector<std::string> rolls;
    const std::vector<std::pair<std::shared_ptr<Sprite>, std::string>> objects{
        {outer, "outer"}, {inner, "inner"}, {sibling, "sibling"}};
    for (const auto& [object, name] : objects) {
        for (const char* type : {MouseEvent::ROLL_OVER, MouseEvent::ROLL_OUT}) {
            // The name is copied into the lambda so each listener keeps its own label; rolls is
            // captured by reference and outlives the listeners within the test.
            object->addEventListener(type, [&rolls, name = name](Event& event) {
                // Roll events do not bubble, so each listener sees only the events sent to its own
                // object.
                EXPECT_FALSE(event.bubbles());
                rolls.push_back(event.type() + "@" + name);
            });
        }
    }

    stage->pointerMove(10, 10);
    // Entering inner also enters outer, and outer gets its rollOver first.
    EXPECT_EQ(rolls, (std::vector<std::string>{"rollOver@outer", "rollOver@inner"}));
    rolls.clear();
    stage->pointerMove(110, 10);
    // Moving to the sibling stays inside outer, so outer gets neither event; only inner is left
    // and only the sibling is entered.
    EXPECT_EQ(rolls, (std::vector<std::string>{"rollOut@inner", "rollOver@sibling"}));
    rolls.clear();
    stage->pointerMove(190, 190);
    // Leaving both: the inner object's rollOut comes before outer's.
    EXPECT_EQ(rolls, (std::vector<std::string>{"rollOut@sibling", "rollOut@outer"}));
}

}  // namespace
}  // namespace view::display
