/*
 * Checks how a button symbol record becomes SimpleButton objects. Each record is parsed with
 * AnimLibrary::_parseButton, entered under id 50 in a SpriteTestLibrary's symbol table, and then
 * either built with _createObject or applied to buttons through _init and _initObject. Each state
 * is a one-shape sprite whose shape is a square as wide as its id, so shapeOf reads a bounds width
 * to tell which state a clip shows. Every build through buttonOf also checks that the static
 * SimpleButton::_constructor hook is empty afterwards, because a hook left armed would hand its
 * states to the next button constructed anywhere.
 */
#include "animation/AnimButtonSymbol.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "animation/AnimLibrary.h"
#include "animation/DisplayClass.h"
#include "kit/core/Json.h"
#include "kit/core/app/Clock.h"
#include "kit/view/display/MovieClip.h"
#include "kit/view/display/SimpleButton.h"
#include "kit/view/display/Stage.h"
#include "tests/animation/SpriteTestLibrary.h"

namespace anim {
namespace {

using sprite_test::frame;
using sprite_test::place;
using sprite_test::sprite;
using view::display::DisplayObject;
using view::display::MovieClip;
using view::display::SimpleButton;

// The state sprites place one shape each; a shape symbol's drawing is a square as wide as its id.
constexpr int DOWN_SHAPE = 30;
// The shape ids are distinct, nonzero widths, so shapeOf's 0 can never be mistaken for a state.
constexpr int HIT_SHAPE = 60;
constexpr int OVER_SHAPE = 20;
constexpr int UP_SHAPE = 10;

std::string stateRecord(int shape) {
    // Sprite ids are offset by 100 so they cannot clash with shape ids; for UP_SHAPE (10) the
    // state is sprite 110, whose one frame shows shape 10.
    return sprite(100 + shape, {frame({place(1, shape, 1)})});
}

// A button record of the named states ("down", "hit", "over", "up") and extra members.
std::string buttonRecord(const std::set<std::string>& states, const std::string& more = "") {
    // Type 1 is the button kind, and the extra members are spliced in straight after the id, so
    // each must begin with a comma.
    std::string json = R"({"type":1,"id":50)" + more;
    if (states.contains("down")) json += R"(,"downState":)" + stateRecord(DOWN_SHAPE);
    if (states.contains("hit")) json += R"(,"hitState":)" + stateRecord(HIT_SHAPE);
    if (states.contains("over")) json += R"(,"overState":)" + stateRecord(OVER_SHAPE);
    if (states.contains("up")) json += R"(,"upState":)" + stateRecord(UP_SHAPE);
    return json + "}";
}

const std::set<std::string> ALL_STATES{"down", "hit", "over", "up"};

// The id of the shape symbol a state clip shows, or 0.
int shapeOf(const std::shared_ptr<DisplayObject>& state) {
    // A missing state, a state that is no clip and an empty clip all give 0.
    const auto clip = std::dynamic_pointer_cast<MovieClip>(state);
    if (!clip || clip->numChildren() == 0) return 0;
    const auto child = clip->getChildAt(0);
    // Measured against the child itself, so only the drawing's own size counts: shape 20's square
    // gives 20.
    return static_cast<int>(child->getBounds(*child).width);
}

// A SimpleButton subclass registered under an exported class name, so a dynamic cast shows whether
// the symbol's className chose the object's class.
class ExportedButton : public SimpleButton {
public:
    using SimpleButton::SimpleButton;
    static std::shared_ptr<ExportedButton> create() {
        return construct<ExportedButton>(nullptr, nullptr, nullptr, nullptr);
    }
};

class AnimButtonSymbolTest : public testing::Test {
protected:
    void SetUp() override {
        // Every state sprite places one of these shapes, so they must exist before any button is
        // built.
        for (int shape : {UP_SHAPE, OVER_SHAPE, DOWN_SHAPE, HIT_SHAPE}) data.addShape(shape);
        registerDisplayClass<ExportedButton>("test.ExportedButton");
        // test.SpriteClass names a registered class that is no button, for the ExportedClasses
        // cases.
        registerDisplayClass<MovieClip>("test.SpriteClass");
    }

    std::shared_ptr<AnimButtonSymbol> addButton(const std::string& json) {
        // Entering the symbol under its id lets a state sprite that places id 50 find the button
        // again, as AButtonInsideItsOwnStateIsBounded needs.
        auto symbol = std::dynamic_pointer_cast<AnimButtonSymbol>(AnimLibrary::_parseButton(core::json::parse(json)));
        (*data.library->symbols)[symbol->id] = symbol;
        return symbol;
    }

    std::shared_ptr<SimpleButton> buttonOf(const std::string& json) {
        const auto made = std::dynamic_pointer_cast<SimpleButton>(addButton(json)->_createObject(data.library));
        // A hook left set after a build would pass these states to whichever SimpleButton is
        // constructed next.
        EXPECT_FALSE(SimpleButton::_constructor) << "the hook is empty again";
        return made;
    }

    sprite_test::SpriteTestLibrary data;
};

TEST_F(AnimButtonSymbolTest, EachStateIsANewClipOfItsSprite) {
    // Parsing alone keeps the class name, even though no class of that name is registered.
    const auto symbol = addButton(buttonRecord(ALL_STATES, R"(,"className":"NoSuchClass")"));
    EXPECT_EQ(symbol->id, 50);
    EXPECT_EQ(symbol->className, "NoSuchClass");
    ASSERT_TRUE(symbol->upState);
    EXPECT_EQ(symbol->upState->id, 100 + UP_SHAPE);

    const auto first = buttonOf(buttonRecord(ALL_STATES));
    const auto second = buttonOf(buttonRecord(ALL_STATES));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(shapeOf(first->downState()), DOWN_SHAPE);
    EXPECT_EQ(shapeOf(first->hitTestState()), HIT_SHAPE);
    EXPECT_EQ(shapeOf(first->overState()), OVER_SHAPE);
    EXPECT_EQ(shapeOf(first->upState()), UP_SHAPE);
    // A freshly built button shows its up state.
    EXPECT_EQ(first->currentState(), first->upState());

    std::set<DisplayObject*> objects;
    for (const auto& button : {first, second}) {
        for (const auto& state :
             {button->downState(), button->hitTestState(), button->overState(), button->upState()}) {
            objects.insert(state.get());
        }
    }
    // Two buttons with four states each give eight distinct pointers only if every build makes new
    // clips for every state.
    EXPECT_EQ(objects.size(), 8u) << "no state object is shared between states or buttons";
}

TEST_F(AnimButtonSymbolTest, MissingStatesKeepTheKitsDefaults) {
    const auto button = buttonOf(buttonRecord({"up", "hit"}));
    ASSERT_TRUE(button);
    EXPECT_EQ(shapeOf(button->upState()), UP_SHAPE);
    EXPECT_EQ(shapeOf(button->hitTestState()), HIT_SHAPE);
    // States absent from the record stay null; they are not filled from the up state.
    EXPECT_EQ(button->overState(), nullptr);
    EXPECT_EQ(button->downState(), nullptr);
}

// The exported class decides the button's class only when it makes a button; the states are set in
// every case, and the hook is empty afterwards (checked by buttonOf).
TEST_F(AnimButtonSymbolTest, ExportedClasses) {
    struct Case {
        const char* className;
        bool exportedClass;
    };
    // Only a registered button class is used; a registered non-button class, an unknown name and
    // an empty name still give a SimpleButton, just not an ExportedButton.
    for (const Case& test : {Case{"test.ExportedButton", true}, Case{"test.SpriteClass", false},
                             Case{"NoSuchClass", false}, Case{"", false}}) {
        const auto button =
            buttonOf(buttonRecord(ALL_STATES, R"(,"className":")" + std::string(test.className) + "\""));
        ASSERT_TRUE(button) << test.className;
        EXPECT_EQ(std::dynamic_pointer_cast<ExportedButton>(button) != nullptr, test.exportedClass) << test.className;
        EXPECT_EQ(shapeOf(button->upState()), UP_SHAPE) << test.className;
        EXPECT_EQ(shapeOf(button->downState()), DOWN_SHAPE) << test.className;
    }
}

TEST_F(AnimButtonSymbolTest, BindingGivesButtonsTheirStates) {
    const auto symbol = addButton(buttonRecord(ALL_STATES));
    // _init arms the static hook with this symbol's states; the next SimpleButton constructed
    // takes them and clears the hook.
    symbol->_init(data.library);
    const auto armed = SimpleButton::create();
    EXPECT_FALSE(SimpleButton::_constructor);
    EXPECT_EQ(shapeOf(armed->overState()), OVER_SHAPE) << "the next button constructed takes the states";

    const auto existing = SimpleButton::create();
    // For a button made elsewhere, _initObject sets the states directly.
    symbol->_initObject(data.library, existing);
    EXPECT_EQ(shapeOf(existing->upState()), UP_SHAPE);

    // An object that is no button has no states to set: it is left alone.
    const auto clip = MovieClip::create();
    symbol->_initObject(data.library, clip);
    EXPECT_EQ(clip->numChildren(), 0);
    // A null object is accepted as well, and neither call leaves the hook armed.
    symbol->_initObject(data.library, nullptr);
    EXPECT_FALSE(SimpleButton::_constructor);
}

// State values that are no sprite records: null is no state; anything else reads as a record without
// keys, a sprite with no frames, whose clip shows nothing.
TEST_F(AnimButtonSymbolTest, MalformedStates) {
    // Each state key holds a different malformed value (a number, null, an array, and a record
    // whose frames is text), so one build covers all four.
    const auto button = buttonOf(R"({"type":1,"id":50,"upState":5,"overState":null,"downState":[1,2],)"
                                 R"("hitState":{"frames":"none"}})");
    ASSERT_TRUE(button);
    for (const auto& state : {button->upState(), button->downState(), button->hitTestState()}) {
        const auto clip = std::dynamic_pointer_cast<MovieClip>(state);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->numChildren(), 0);
    }
    EXPECT_EQ(button->overState(), nullptr);
}

// A state that places the button itself gets the button once more, whose state of the same symbol
// is then empty: the nesting stops instead of recursing without end.
TEST_F(AnimButtonSymbolTest, AButtonInsideItsOwnStateIsBounded) {
    // Sprite 150's single frame places symbol 50, which is the button being built.
    const auto button = buttonOf(R"({"type":1,"id":50,"upState":)" + sprite(150, {frame({place(1, 50, 1)})}) + "}");
    ASSERT_TRUE(button);
    const auto up = std::dynamic_pointer_cast<MovieClip>(button->upState());
    ASSERT_TRUE(up);
    ASSERT_EQ(up->numChildren(), 1);
    const auto inner = std::dynamic_pointer_cast<SimpleButton>(up->getChildAt(0));
    ASSERT_TRUE(inner);
    const auto innerUp = std::dynamic_pointer_cast<MovieClip>(inner->upState());
    ASSERT_TRUE(innerUp);
    // The inner button's up state is an empty clip, so the nesting stops one level down.
    EXPECT_EQ(innerUp->numChildren(), 0);
}

TEST_F(AnimButtonSymbolTest, ReactsToTheMouseThroughTheStage) {
    const auto stage = view::display::Stage::create(std::make_shared<core::app::ManualClock>(), 200, 200);
    const auto button = buttonOf(buttonRecord(ALL_STATES));
    // The pointer calls below reach the button only because it is on the stage.
    stage->addChild(button);

    struct Step {
        const char* action;
        double x;
        double y;
        int shownShape;
    };
    // As the expected shapes show, (50,50) still hits although it lies past the 20-wide over
    // picture, while (70,70) and (90,90) miss the 60-wide hit square; while pressed, leaving the
    // hit area shows up and returning shows down again until release.
    for (const Step& step :
         {Step{"move", 5, 5, OVER_SHAPE}, Step{"down", 5, 5, DOWN_SHAPE}, Step{"up", 5, 5, OVER_SHAPE},
          // The hit state reaches beyond the pictures.
          Step{"move", 50, 50, OVER_SHAPE}, Step{"move", 70, 70, UP_SHAPE}, Step{"move", 40, 40, OVER_SHAPE},
          Step{"down", 40, 40, DOWN_SHAPE}, Step{"move", 90, 90, UP_SHAPE}, Step{"move", 40, 40, DOWN_SHAPE},
          Step{"up", 40, 40, OVER_SHAPE}}) {
        const std::string action = step.action;
        if (action == "move") stage->pointerMove(step.x, step.y);
        if (action == "down") stage->pointerDown(step.x, step.y);
        if (action == "up") stage->pointerUp(step.x, step.y);
        // Each state is a distinct clip, so the shown state is identified by the shape it holds.
        EXPECT_EQ(shapeOf(button->currentState()), step.shownShape) << action << " at " << step.x << "," << step.y;
    }
}

}  // namespace
}  // namespace anim
