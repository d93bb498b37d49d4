/*
 * Tests EventDispatcher and Event: how listeners are compared and ordered, how changes made during
 * a dispatch take effect, and how events travel through a Sprite tree in capture, target and
 * bubble phases. The dispatcher tests each build their own EventDispatcher. The PropagationTest
 * fixture puts a listener for each phase on every object of a three-level tree, and each listener
 * records "name:phase" into a shared trace that the tests compare. The last tests cover
 * stopImmediatePropagation, preventDefault on cancelable events and the checked cast in as<T>.
 */
#include "kit/view/events/EventDispatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/view/display/Sprite.h"
#include "kit/view/events/TimerEvent.h"

namespace view::events {
namespace {

using display::Sprite;

// A listener object whose methods are bound as listeners, to check bound-method identity.
struct Recorder {
    // Records the order in which the bound methods ran, so one vector shows both ordering and
    // duplicate suppression.
    std::vector<std::string> calls;
    void first(Event&) { calls.push_back("first"); }
    void second(Event&) { calls.push_back("second"); }
};

// Separate bind calls on the same object and method produce listeners that compare equal: a second
// add is dropped, and a fresh binding can remove the first.
TEST(EventDispatcherTest, FreshBindingOfTheSameMethodRemovesTheListener) {
    const auto recorder = std::make_shared<Recorder>();
    EventDispatcher dispatcher;
    dispatcher.addEventListener("ping", EventDispatcher::Listener::bind(recorder, &Recorder::first));
    dispatcher.addEventListener("ping", EventDispatcher::Listener::bind(recorder, &Recorder::first));
    dispatcher.addEventListener("ping", EventDispatcher::Listener::bind(recorder, &Recorder::second));
    dispatcher.dispatchEvent(Event("ping"));
    // Three adds but only two calls, because the second binding of first was treated as already
    // present.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"first", "second"})) << "a duplicate is kept once";

    dispatcher.removeEventListener("ping", EventDispatcher::Listener::bind(recorder, &Recorder::first));
    // Only first has been removed, so second still keeps the type registered.
    EXPECT_TRUE(dispatcher.hasEventListener("ping"));
    dispatcher.removeEventListener("ping", EventDispatcher::Listener::bind(recorder, &Recorder::second));
    EXPECT_FALSE(dispatcher.hasEventListener("ping"));
}

// b and d have priority 5 and a and c the default. Higher priority runs first and ties keep the
// order of adding, which gives b, d, a, c.
TEST(EventDispatcherTest, HigherPriorityRunsFirstThenOrderOfAdding) {
    EventDispatcher dispatcher;
    std::string order;
    dispatcher.addEventListener("ping", [&](Event&) { order += "a"; });
    // The third argument is useCapture and the fourth is the priority.
    dispatcher.addEventListener(
        "ping", [&](Event&) { order += "b"; }, false, 5);
    dispatcher.addEventListener("ping", [&](Event&) { order += "c"; });
    dispatcher.addEventListener(
        "ping", [&](Event&) { order += "d"; }, false, 5);
    dispatcher.dispatchEvent(Event("ping"));
    EXPECT_EQ(order, "bdac");
}

TEST(EventDispatcherTest, ChangesDuringADispatchApplyAsDocumented) {
    EventDispatcher dispatcher;
    std::string order;
    EventDispatcher::Listener late = [&](Event&) { order += "late"; };
    EventDispatcher::Listener removed = [&](Event&) { order += "removed"; };
    // This listener changes the list while the dispatch is in progress: it adds late and removes
    // removed.
    dispatcher.addEventListener("ping", [&](Event&) {
        order += "first,";
        dispatcher.addEventListener("ping", late);
        dispatcher.removeEventListener("ping", removed);
    });
    // removed is added after the mutating listener, so it is still waiting in the list when the
    // removal happens; the expectation shows it is skipped.
    dispatcher.addEventListener("ping", removed);
    dispatcher.dispatchEvent(Event("ping"));
    EXPECT_EQ(order, "first,") << "added listener waits for the next dispatch; removed one stops at once";
    order.clear();
    // On the next dispatch, late is registered and runs after the first listener.
    dispatcher.dispatchEvent(Event("ping"));
    EXPECT_EQ(order, "first,late");
}

// root > middle > leaf, with a listener recording (object, phase) for both phases on each.
class PropagationTest : public testing::Test {
protected:
    // Builds root > middle > leaf and adds a capture and a non-capture listener to each of the
    // three objects, six in all.
    void SetUp() override {
        middle->addChild(leaf);
        root->addChild(middle);
        for (const auto& [name, object] : {std::pair{"root", root}, {"middle", middle}, {"leaf", leaf}}) {
            for (bool capture : {true, false}) {
                object->addEventListener(
                    "ping",
                    [this, name = std::string(name)](Event& event) {
                        // The phase is printed as an int. The expected traces show 1 while
                        // capturing, 2 at the target and 3 while bubbling.
                        trace.push_back(name + ":" + std::to_string(static_cast<int>(event.eventPhase())));
                        // The target stays the leaf in every phase, even for listeners on its
                        // ancestors.
                        EXPECT_EQ(event.target(), leaf.get());
                        // stopAt is empty unless a test sets it, so by default no listener stops
                        // the event.
                        if (name == stopAt) event.stopPropagation();
                    },
                    capture);
            }
        }
    }

    std::shared_ptr<Sprite> root = Sprite::create();
    std::shared_ptr<Sprite> middle = Sprite::create();
    std::shared_ptr<Sprite> leaf = Sprite::create();
    std::vector<std::string> trace;
    std::string stopAt;
};

// Capturing runs from the root down to the target, then bubbling runs back up from the target's
// parent to the root.
TEST_F(PropagationTest, BubblingEventCapturesDownReachesTargetAndBubblesUp) {
    leaf->dispatchEvent(Event("ping", true));
    EXPECT_EQ(trace, (std::vector<std::string>{"root:1", "middle:1", "leaf:2", "middle:3", "root:3"}));
}

// Event("ping") does not bubble, so the trace ends at the target, but the capture phase still
// runs.
TEST_F(PropagationTest, NonBubblingEventStopsAtTheTarget) {
    leaf->dispatchEvent(Event("ping"));
    EXPECT_EQ(trace, (std::vector<std::string>{"root:1", "middle:1", "leaf:2"}));
}

// Stopping in middle's capture listener prevents the event from reaching the leaf and from
// bubbling back up.
TEST_F(PropagationTest, StopPropagationFinishesTheCurrentObjectOnly) {
    stopAt = "middle";
    leaf->dispatchEvent(Event("ping", true));
    EXPECT_EQ(trace, (std::vector<std::string>{"root:1", "middle:1"}));
}

// An ENTER_FRAME event is delivered only to its target, even when it is marked as bubbling and an
// ancestor has a capture listener. The fixture's "ping" listeners do not react because the type is
// different.
TEST_F(PropagationTest, FrameEventsGoToTheTargetAlone) {
    leaf->addEventListener(Event::ENTER_FRAME, [&](Event& event) { trace.push_back(event.type()); });
    middle->addEventListener(
        Event::ENTER_FRAME, [&](Event&) { trace.push_back("middle saw it"); }, true);
    leaf->dispatchEvent(Event(Event::ENTER_FRAME, true));
    EXPECT_EQ(trace, (std::vector<std::string>{"enterFrame"}));
}

// stopImmediatePropagation also skips the later listeners on the same dispatcher, not only the
// later objects.
TEST(EventTest, StopImmediatePropagationSkipsTheRestOfTheListeners) {
    EventDispatcher dispatcher;
    int calls = 0;
    dispatcher.addEventListener("ping", [&](Event& event) {
        ++calls;
        event.stopImmediatePropagation();
    });
    dispatcher.addEventListener("ping", [&](Event&) { ++calls; });
    dispatcher.dispatchEvent(Event("ping"));
    EXPECT_EQ(calls, 1);
}

TEST(EventTest, PreventDefaultOnlyCountsForCancelableEvents) {
    EventDispatcher dispatcher;
    dispatcher.addEventListener("ping", [](Event& event) { event.preventDefault(); });
    // dispatchEvent returns false only when preventDefault was called on a cancelable event. The
    // third constructor argument marks the event cancelable.
    EXPECT_TRUE(dispatcher.dispatchEvent(Event("ping")));
    EXPECT_FALSE(dispatcher.dispatchEvent(Event("ping", false, true)));
}

// as<T> returns the same object when the class matches and throws core::Error with the text
// "Invalid Cast" when it does not.
TEST(EventTest, AsRaisesInvalidCastForAnotherEventClass) {
    Event event("ping");
    EXPECT_EQ(&event.as<Event>(), &event);
    try {
        event.as<TimerEvent>();
        FAIL() << "expected an error";
    } catch (const core::Error& error) {
        EXPECT_EQ(error.text(), "Invalid Cast");
    }
}

}  // namespace
}  // namespace view::events
