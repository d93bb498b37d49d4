/*
 * Tests a container's child list through Sprite and Stage: index lookup, inserting and moving
 * children, taking a child from another parent, and the error each bad call throws while the list
 * stays as it was. Name lookup, containment and the order of added, removed and stage events over
 * a subtree are covered too. Shapes get one-letter names so that childNames, which joins names
 * bottom first, reads as the stacking order. EventLog turns events into "name:type" strings for
 * exact comparison.
 */
#include "kit/view/display/DisplayObjectContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/view/display/Shape.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/display/Stage.h"
#include "kit/view/errors/ArgumentError.h"
#include "kit/view/errors/RangeError.h"

namespace view::display {
namespace {

using events::Event;

std::shared_ptr<Shape> namedShape(const std::string& name) {
    auto shape = Shape::create();
    shape->setName(name);
    return shape;
}

std::string childNames(const DisplayObjectContainer& container) {
    std::string names;
    for (const auto& child : container.displayedChildren()) names += child->name();
    return names;
}

// Records the child-list events seen by a set of objects, as "object:type".
class EventLog {
public:
    void watch(const std::shared_ptr<DisplayObject>& object) {
        // The name is captured when watching starts, so entries keep that label even if the object
        // is renamed later.
        for (const char* type : {Event::ADDED, Event::ADDED_TO_STAGE, Event::REMOVED, Event::REMOVED_FROM_STAGE}) {
            object->addEventListener(
                type, [this, name = object->name()](Event& event) { entries.push_back(name + ":" + event.type()); });
        }
    }
    std::vector<std::string> entries;
};

TEST(DisplayObjectContainerTest, GetChildAtIsNullOutOfRange) {
    const auto sprite = Sprite::create();
    const auto shape = Shape::create();
    sprite->addChild(shape);
    EXPECT_EQ(sprite->getChildAt(0), shape);
    // Out-of-range reads give nullptr here, whereas addChildAt throws RangeError for a bad index.
    EXPECT_EQ(sprite->getChildAt(1), nullptr);
    EXPECT_EQ(sprite->getChildAt(-1), nullptr);
}

TEST(DisplayObjectContainerTest, AddChildAtInsertsAndMovesAChildAlreadyThere) {
    const auto sprite = Sprite::create();
    const auto a = namedShape("a"), b = namedShape("b"), c = namedShape("c");
    sprite->addChild(a);
    sprite->addChild(b);
    // Index 0 is the bottom, so "ab" becomes "cab".
    sprite->addChildAt(c, 0);
    EXPECT_EQ(childNames(*sprite), "cab");

    const struct {
        std::shared_ptr<Shape> child;
        int index;
        const char* expected;
    } moves[] = {{c, 2, "abc"}, {c, 0, "cab"}, {a, 2, "cba"}, {b, 3, "cab"}, {a, 1, "cab"}};
    // Each move takes the child out, then inserts it at the index among the rest. c to 2 turns
    // "cab" into "ab" and then "abc". b to 3 in "cba" leaves "ca" and lands on top, giving "cab",
    // so an index equal to the count is accepted for a child already there.
    for (const auto& move : moves) {
        sprite->addChildAt(move.child, move.index);
        EXPECT_EQ(childNames(*sprite), move.expected) << move.child->name() << " to " << move.index;
        EXPECT_EQ(sprite->numChildren(), 3);
    }
    sprite->addChild(c);
    EXPECT_EQ(childNames(*sprite), "abc") << "addChild of a child moves it to the top";
}

TEST(DisplayObjectContainerTest, AddChildTakesTheChildFromItsFormerParent) {
    const auto first = Sprite::create();
    const auto second = Sprite::create();
    const auto shape = namedShape("s");
    first->addChild(shape);
    EventLog log;
    log.watch(shape);

    second->addChild(shape);
    EXPECT_EQ(first->numChildren(), 0);
    EXPECT_EQ(shape->parent(), second);
    // removed comes before added, and neither sprite is on a stage, so no stage events appear.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"s:removed", "s:added"}));
}

TEST(DisplayObjectContainerTest, ChildListErrors) {
    const auto outer = Sprite::create();
    const auto inner = Sprite::create();
    outer->addChild(inner);
    const auto stranger = Shape::create();

    EXPECT_THROW(outer->addChild(nullptr), errors::ArgumentError);
    EXPECT_THROW(outer->addChild(outer), errors::ArgumentError);
    // outer holds inner, so adding outer under inner would make a loop.
    EXPECT_THROW(inner->addChild(outer), errors::ArgumentError);
    // With one child the valid insert indices are 0 and 1, so 2 is past the end.
    EXPECT_THROW(outer->addChildAt(stranger, 2), errors::RangeError);
    EXPECT_THROW(outer->addChildAt(stranger, -1), errors::RangeError);
    EXPECT_THROW(outer->removeChild(stranger), errors::ArgumentError);
    EXPECT_THROW(outer->removeChildAt(1), errors::RangeError);
    EXPECT_THROW(outer->getChildIndex(stranger), errors::ArgumentError);
    // For setChildIndex with one child, only index 0 is valid.
    EXPECT_THROW(outer->setChildIndex(inner, 1), errors::RangeError);
    EXPECT_EQ(outer->numChildren(), 1);
    EXPECT_EQ(inner->numChildren(), 0);
    EXPECT_EQ(stranger->parent(), nullptr);
}

TEST(DisplayObjectContainerTest, IndexQueriesAndContains) {
    const auto root = Sprite::create();
    const auto branch = Sprite::create();
    const auto a = namedShape("a"), b = namedShape("b");
    root->addChild(branch);
    branch->addChild(a);
    branch->addChild(b);
    EXPECT_EQ(branch->getChildIndex(b), 1);
    branch->setChildIndex(b, 0);
    EXPECT_EQ(childNames(*branch), "ba");
    EXPECT_EQ(branch->getChildByName("a"), a);
    EXPECT_EQ(branch->getChildByName("z"), nullptr);
    EXPECT_TRUE(root->contains(a));
    // A container counts as containing itself, but not as containing its own parent.
    EXPECT_TRUE(root->contains(root));
    EXPECT_FALSE(branch->contains(root));
    EXPECT_EQ(root->removeChildAt(0), branch);
    EXPECT_FALSE(root->contains(a));
}

TEST(DisplayObjectContainerTest, StageEventsReachTheWholeSubtreeAndStageLinksFollow) {
    const auto clock = std::make_shared<core::app::ManualClock>();
    const auto stage = Stage::create(clock, 100, 100);
    const auto branch = Sprite::create();
    branch->setName("branch");
    const auto leaf = namedShape("leaf");
    branch->addChild(leaf);
    EventLog log;
    log.watch(branch);
    log.watch(leaf);

    stage->addChild(branch);
    // Only the direct child gets added; addedToStage goes to branch and then to leaf, parent
    // first.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"branch:added", "branch:addedToStage", "leaf:addedToStage"}));
    EXPECT_EQ(leaf->stage(), stage);

    log.entries.clear();
    stage->removeChild(branch);
    EXPECT_EQ(log.entries,
              (std::vector<std::string>{"branch:removed", "branch:removedFromStage", "leaf:removedFromStage"}));
    // Stage links are cleared down the whole subtree, not only on the removed child.
    EXPECT_EQ(leaf->stage(), nullptr);
    EXPECT_EQ(branch->parent(), nullptr);
}

TEST(DisplayObjectContainerTest, RemovalEventsSeeTheChildStillInPlace) {
    const auto clock = std::make_shared<core::app::ManualClock>();
    const auto stage = Stage::create(clock, 100, 100);
    const auto shape = Shape::create();
    stage->addChild(shape);
    bool sawParent = false;
    bool sawStage = false;
    shape->addEventListener(Event::REMOVED_FROM_STAGE, [&](Event&) {
        // The listener runs before the child is detached, so parent and stage still point at the
        // stage.
        sawParent = shape->parent() == stage;
        sawStage = shape->stage() == stage;
    });
    stage->removeChild(shape);
    EXPECT_TRUE(sawParent);
    EXPECT_TRUE(sawStage);
}

TEST(DisplayObjectContainerTest, AddedBubblesToTheContainer) {
    const auto container = Sprite::create();
    std::vector<DisplayObject*> targets;
    container->addEventListener(Event::ADDED,
                                [&](Event& event) { targets.push_back(static_cast<DisplayObject*>(event.target())); });
    const auto shape = Shape::create();
    container->addChild(shape);
    // The listener is on the container but the target is the shape, so ADDED travels up from the
    // child.
    EXPECT_EQ(targets, (std::vector<DisplayObject*>{shape.get()}));
}

TEST(DisplayObjectContainerTest, MovingWithinTheContainerSendsNoEvents) {
    const auto container = Sprite::create();
    const auto a = namedShape("a"), b = namedShape("b");
    container->addChild(a);
    container->addChild(b);
    EventLog log;
    log.watch(a);
    // "ab" becomes "ba" and back again; reordering within one container sends neither removed nor
    // added.
    container->addChildAt(a, 1);
    container->setChildIndex(a, 0);
    EXPECT_TRUE(log.entries.empty());
}

TEST(DisplayObjectContainerTest, ATreeNeverDrawnKeepsItsChangeMarksBounded) {
    // Children come and go under a container that is never drawn, so its marks are never cleared.
    const auto container = Sprite::create();
    for (int round = 0; round < 10'000; ++round) {
        const auto child = Shape::create();
        container->addChild(child);
        // Only rounds 0, 4, 8 and so on keep their child (10,000 / 4 = 2,500); the other 7,500 are
        // added and removed again.
        if (round % 4 != 0) container->removeChild(child);
    }
    EXPECT_EQ(container->numChildren(), 2'500);
    // Marks for removed children must not pile up: those left stay within twice the number of live
    // children, though nothing was ever rendered.
    EXPECT_LE(container->markedChildren().size(), 2 * 2'500);
    EXPECT_TRUE(container->changeMarkedBelow());
}

}  // namespace
}  // namespace view::display
