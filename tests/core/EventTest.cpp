/*
 * Checks Event<void(int)>. Listeners run by descending priority and, within one priority, in the
 * order they were added. A fresh binding that compares equal is enough to find or remove a
 * listener, and a once listener is taken out before it runs. Adds and removes made during a
 * dispatch apply only from the next dispatch, and removeAll clears the list. A listener removed
 * while it runs still finishes its call.
 */
#include "kit/core/app/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace core::app {
namespace {

using Notification = Event<void(int)>;
using Listener = Notification::Listener;

struct Recorder {
    std::string heard;
    void hear(int value) { heard += std::to_string(value); }
    void other(int) { heard += "o"; }
};

TEST(Event, DispatchesByPriorityThenInTheOrderAdded) {
    Notification event;
    std::string order;
    // The two listeners at priority 5 run first, in the order added (b, d). Next come a and c,
    // added with the default priority, which sorts between 5 and -1. Last comes e at -1.
    event.add([&](int) { order += "a"; });
    event.add([&](int) { order += "b"; }, false, 5);
    event.add([&](int) { order += "c"; });
    event.add([&](int) { order += "d"; }, false, 5);
    event.add([&](int) { order += "e"; }, false, -1);
    event.dispatch(0);
    EXPECT_EQ(order, "bdace");
}

TEST(Event, RemovesAListenerWithAFreshBindingOfTheSameMethod) {
    Notification event;
    auto recorder = std::make_shared<Recorder>();
    event.add(Listener::bind(recorder, &Recorder::hear));
    event.add(Listener::bind(recorder, &Recorder::other));
    EXPECT_TRUE(event.has(Listener::bind(recorder, &Recorder::hear)));
    event.remove(Listener::bind(recorder, &Recorder::hear));
    EXPECT_FALSE(event.has(Listener::bind(recorder, &Recorder::hear)));
    // A binding on a different Recorder matches nothing, so the original's "other" stays
    // registered.
    event.remove(Listener::bind(std::make_shared<Recorder>(), &Recorder::other));
    event.dispatch(1);
    EXPECT_EQ(recorder->heard, "o");
}

TEST(Event, AOnceListenerRunsOnce) {
    Notification event;
    int count = 0;
    event.add([&](int) { ++count; }, true);
    event.dispatch(0);
    event.dispatch(0);
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(event.hasListeners());
}

TEST(Event, AOnceListenerIsGoneBeforeItRunsSoANestedDispatchSkipsIt) {
    Notification event;
    int count = 0;
    event.add(
        [&](int depth) {
            ++count;
            // The nested dispatch does not call the listener again, which shows it was removed
            // before it ran.
            if (depth == 0) event.dispatch(1);
        },
        true);
    event.dispatch(0);
    EXPECT_EQ(count, 1);
}

TEST(Event, ChangesDuringADispatchTakeEffectFromTheNextOne) {
    Notification event;
    std::string order;
    const Listener late([&](int) { order += "late;"; });
    const Listener second([&](int) { order += "second;"; });
    event.add([&](int) {
        order += "first;";
        event.remove(second);
        event.add(late);
    });
    event.add(second);
    event.dispatch(0);
    // The first dispatch still calls second and skips late: it works through the list as it stood
    // when it began.
    EXPECT_EQ(order, "first;second;");
    order.clear();
    event.dispatch(0);
    EXPECT_EQ(order, "first;late;");
}

TEST(Event, RemoveAllEmptiesTheList) {
    Notification event;
    int count = 0;
    event.add([&](int) { ++count; });
    event.removeAll();
    event.dispatch(0);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(event.hasListeners());
}

TEST(Event, ADispatchOutlivesTheRemovalOfTheRunningListener) {
    Notification event;
    std::string heard;
    auto text = std::make_shared<std::string>("kept");
    event.add([&, text](int) {
        event.removeAll();
        heard = *text;
    });
    // After this reset the lambda's captured copy is the only owner of text. removeAll inside the
    // call must not destroy the running lambda before it reads that copy.
    text.reset();
    event.dispatch(0);
    EXPECT_EQ(heard, "kept");
}

}  // namespace
}  // namespace core::app
