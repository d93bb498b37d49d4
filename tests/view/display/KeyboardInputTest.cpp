/*
 * Tests how a stage routes keyboard, text, focus and wheel input. The fixture builds a stage with
 * one focusable sprite and one plain sprite, and logs the events that reach their targets. Each
 * test drives the stage through its input entry points and compares the log with the expected
 * order of events. The focus starts empty, so keys go to the stage itself. Pressing a focusable
 * object moves the focus to it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/core/app/Clock.h"
#include "kit/view/display/Graphics.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/display/Stage.h"
#include "kit/view/events/FocusEvent.h"
#include "kit/view/events/KeyboardEvent.h"
#include "kit/view/events/MouseEvent.h"
#include "kit/view/events/TextEvent.h"
#include "kit/view/ui/Keyboard.h"

namespace view::display {
namespace {

using events::Event;

// A sprite that takes the focus when pressed, as an editable field does.
class FocusableSprite : public Sprite {
public:
    // Plain sprites return false here, which is why pressing the plain square takes the focus away
    // instead of giving it to that square.
    bool focusable() const override { return true; }
};

// A 200 x 200 stage with a focusable square at (0, 0)-(100, 100) and a plain one at (100, 0)-(200, 100).
// The log records keyboard, text and focus events as "type@target".
class KeyboardInputTest : public testing::Test {
protected:
    void SetUp() override {
        field = DisplayObject::construct<FocusableSprite>();
        plain = Sprite::create();
        // The cast gives both pairs the same type, so they fit one initializer list; the field is
        // drawn at x 0 and the plain sprite at x 100.
        for (auto [sprite, x] : {std::pair{std::static_pointer_cast<Sprite>(field), 0}, std::pair{plain, 100}}) {
            sprite->graphics()->beginFill(0x00FF00);
            sprite->graphics()->drawRect(x, 0, 100, 100);
            sprite->graphics()->endFill();
            stage->addChild(sprite);
        }
        listen(field, "field");
        listen(stage, "stage");
    }

    void listen(const std::shared_ptr<DisplayObject>& object, const std::string& name) {
        for (const char* type :
             {events::KeyboardEvent::KEY_DOWN, events::KeyboardEvent::KEY_UP, events::TextEvent::TEXT_INPUT,
              events::FocusEvent::FOCUS_IN, events::FocusEvent::FOCUS_OUT, events::MouseEvent::MOUSE_WHEEL}) {
            // The same lambda serves every event type; it captures the name by value so each
            // listener keeps its own label.
            object->addEventListener(type, [this, name](Event& event) {
                // Only the at-target phase is logged, so an event aimed at the field is not logged
                // a second time while it passes through the stage.
                if (event.eventPhase() != events::EventPhase::AtTarget) return;
                // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on ":" + a string.
                std::string entry = event.type() + "@" + name;
                std::string detail;
                if (event.type() == events::TextEvent::TEXT_INPUT) detail = event.as<events::TextEvent>().text();
                if (event.type() == events::KeyboardEvent::KEY_DOWN) {
                    detail = std::to_string(event.as<events::KeyboardEvent>().keyCode());
                }
                if (event.type() == events::MouseEvent::MOUSE_WHEEL) {
                    detail = std::to_string(event.as<events::MouseEvent>().delta());
                }
                // Types with no detail (keyUp, focusIn, focusOut) are logged bare, with no colon.
                if (!detail.empty()) entry.append(1, ':').append(detail);
                log.push_back(entry);
            });
        }
    }

    // A press is a down and an up at the same point, which is what moves the focus in these tests.
    void press(double x, double y) {
        stage->pointerDown(x, y);
        stage->pointerUp(x, y);
    }

    std::shared_ptr<core::app::ManualClock> clock = std::make_shared<core::app::ManualClock>();
    std::shared_ptr<Stage> stage = Stage::create(clock, 200, 200);
    std::shared_ptr<FocusableSprite> field;
    std::shared_ptr<Sprite> plain;
    std::vector<std::string> log;
};

// The first keyDown comes before any press, so it reaches the stage; after the field is pressed,
// keys and text reach the field.
TEST_F(KeyboardInputTest, KeysGoToTheStageUntilAFocusableObjectIsPressed) {
    stage->keyDown(ui::Keyboard::LEFT, 0);
    press(50, 50);
    stage->keyDown(ui::Keyboard::LEFT, 0);
    stage->textInput("é!");
    stage->keyUp(ui::Keyboard::LEFT, 0);

    EXPECT_EQ(log, (std::vector<std::string>{"keyDown@stage:37", "focusIn@field", "keyDown@field:37",
                                             "textInput@field:é!", "keyUp@field"}));
    // The field keeps the focus after the keyUp.
    EXPECT_EQ(stage->focus(), field);
}

TEST_F(KeyboardInputTest, PressingElsewhereOrRemovingTheObjectTakesTheFocusAway) {
    press(50, 50);
    // The plain square at x 150 is not focusable, so pressing it ends the field's focus (focusOut)
    // and leaves no focus at all.
    press(150, 50);
    EXPECT_EQ(stage->focus(), nullptr);

    stage->setFocus(field);
    // Taking the focused field off the stage clears the focus without a logged focusOut, so ENTER
    // then reaches the stage.
    stage->removeChild(field);
    stage->keyDown(ui::Keyboard::ENTER, 13);

    EXPECT_EQ(log, (std::vector<std::string>{"focusIn@field", "focusOut@field", "focusIn@field", "keyDown@stage:13"}));
}

TEST_F(KeyboardInputTest, WheelGoesToTheObjectUnderThePointer) {
    // (150, 50) is over the plain sprite, which has no logging listener, so nothing is logged;
    // (150, 150) is below both squares, so only the stage receives the second wheel event.
    stage->pointerWheel(150, 50, -3);
    stage->pointerWheel(150, 150, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"mouseWheel@stage:2"}));
    // This listener has no phase filter, which shows the delta of the first wheel event (-3)
    // reaching the plain sprite under the pointer.
    plain->addEventListener(events::MouseEvent::MOUSE_WHEEL, [this](Event& event) {
        log.push_back("wheel " + std::to_string(event.as<events::MouseEvent>().delta()));
    });
    stage->pointerWheel(150, 50, -3);
    EXPECT_EQ(log.back(), "wheel -3");
}

}  // namespace
}  // namespace view::display
