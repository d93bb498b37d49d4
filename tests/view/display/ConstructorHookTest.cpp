/*
 * Checks a one-shot creation hook held in a static slot on Sprite and on SimpleButton. The next
 * object of that kind to be created is passed to the callback, and the slot is emptied. The
 * fixture empties both slots after each test. The tests cover which kinds take the sprite hook, a
 * hook that re-arms its own slot, and a button hook that runs after the states given to create.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "kit/view/display/MovieClip.h"
#include "kit/view/display/Shape.h"
#include "kit/view/display/SimpleButton.h"
#include "kit/view/display/Sprite.h"

namespace view::display {
namespace {

// A sprite subclass, to check that subclasses take the hook too.
class Badge : public Sprite {};

// Leaves both hook slots empty after each test, whatever the test did.
class ConstructorHookTest : public testing::Test {
protected:
    // Hooks capture test locals by reference, so a slot left armed would call into them from a
    // later test.
    void TearDown() override {
        Sprite::_constructor = {};
        SimpleButton::_constructor = {};
    }
};

TEST_F(ConstructorHookTest, NextSpriteTakesTheHookOnceAndClearsTheSlot) {
    std::vector<Sprite*> calledWith;
    Sprite::_constructor = [&](const std::shared_ptr<Sprite>& sprite) { calledWith.push_back(sprite.get()); };

    const auto shape = Shape::create();
    EXPECT_TRUE(calledWith.empty()) << "a shape is no sprite";
    const auto first = Sprite::create();
    // The slot is empty after the first sprite, so the second one never reaches calledWith.
    EXPECT_FALSE(static_cast<bool>(Sprite::_constructor));
    const auto second = Sprite::create();
    EXPECT_EQ(calledWith, (std::vector<Sprite*>{first.get()}));
}

TEST_F(ConstructorHookTest, MovieClipsAndSubclassesTakeTheSpriteHook) {
    std::shared_ptr<Sprite> received;
    Sprite::_constructor = [&](const std::shared_ptr<Sprite>& sprite) { received = sprite; };
    const auto clip = MovieClip::create();
    EXPECT_EQ(received, clip);

    // Re-armed because creating the clip emptied the slot.
    Sprite::_constructor = [&](const std::shared_ptr<Sprite>& sprite) { received = sprite; };
    const auto badge = DisplayObject::construct<Badge>();
    EXPECT_EQ(received, badge);
}

TEST_F(ConstructorHookTest, HookMayArmTheSlotAgainForTheNextSprite) {
    int calls = 0;
    Sprite::ConstructorHook rearming = [&](const std::shared_ptr<Sprite>&) {
        // Trace: the first create runs this hook, calls becomes 1 and the +10 hook is armed; the
        // second create runs that one, giving 11. So the slot is emptied before a hook runs, not
        // after.
        if (++calls == 1) Sprite::_constructor = [&](const std::shared_ptr<Sprite>&) { calls += 10; };
    };
    Sprite::_constructor = rearming;
    Sprite::create();
    Sprite::create();
    EXPECT_EQ(calls, 11);
}

TEST_F(ConstructorHookTest, ButtonHookRunsAfterTheButtonsOwnStatesAreSet) {
    const auto up = Shape::create();
    const auto hit = Shape::create();
    std::shared_ptr<DisplayObject> shownWhenHookRan;
    const auto over = Shape::create();
    SimpleButton::_constructor = [&](const std::shared_ptr<SimpleButton>& button) {
        shownWhenHookRan = button->currentState();
        button->setOverState(over);
    };
    const auto button = SimpleButton::create(up, nullptr, nullptr, hit);
    EXPECT_EQ(shownWhenHookRan, up);
    EXPECT_EQ(button->overState(), over);
    EXPECT_EQ(button->hitTestState(), hit);
    EXPECT_FALSE(static_cast<bool>(SimpleButton::_constructor));

    const auto plain = SimpleButton::create();
    EXPECT_EQ(plain->overState(), nullptr) << "the hook ran once only";
}

TEST_F(ConstructorHookTest, ButtonsAndSpritesHaveSeparateSlots) {
    bool spriteHookRan = false;
    Sprite::_constructor = [&](const std::shared_ptr<Sprite>&) { spriteHookRan = true; };
    // A button neither runs nor empties the sprite slot.
    SimpleButton::create();
    EXPECT_FALSE(spriteHookRan);
    EXPECT_TRUE(static_cast<bool>(Sprite::_constructor));
}

}  // namespace
}  // namespace view::display
