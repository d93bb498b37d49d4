/*
 * Tests the stage's frame step and a few stage properties. A step fires due timers first. It then
 * sends enterFrame, frameConstructed and exitFrame to the listeners on the stage in tree order,
 * and finally advances each timeline on the stage by the time since the previous step. Recording
 * timelines and named sprites write to a shared log. That log shows the order of events, how it
 * follows changes to the tree, and what a listener may change during a dispatch.
 */
#include "kit/view/display/Stage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/view/display/MovieClip.h"
#include "kit/view/display/SimpleButton.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/events/MouseEvent.h"
#include "kit/view/events/TimerEvent.h"
#include "kit/view/utils/Timer.h"
#include "kit/view/utils/TimerScheduler.h"

namespace view::display {
namespace {

using events::Event;
using events::EventDispatcher;

// A timeline that only records the steps it is given.
class RecordingTimeline : public TimelineInterface {
public:
    // Holds the log by reference, so the log must outlive the timeline; the fixture's log does.
    explicit RecordingTimeline(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}

    void _attachMovieClip(const std::shared_ptr<MovieClip>&) override {}
    void _enterFrame(int delta) override { log_.push_back(name_ + " advances " + std::to_string(delta)); }
    void _addFrameScript(int, core::Callback<void()>) override {}
    void _gotoAndPlay(const core::Value&, const std::string&) override {}
    void _gotoAndStop(const core::Value&, const std::string&) override {}
    void _nextFrame() override {}
    void _prevFrame() override {}
    void _play() override {}
    void _stop() override {}
    // Apart from _enterFrame, every call is ignored or gives one-frame answers.
    int currentFrame() const override { return 1; }
    std::optional<std::string> currentFrameLabel() const override { return std::nullopt; }
    std::optional<std::string> currentLabel() const override { return std::nullopt; }
    std::vector<FrameLabel> currentLabels() const override { return {}; }
    std::optional<Scene> currentScene() const override { return std::nullopt; }
    std::vector<Scene> sceneList() const override { return {}; }
    int framesLoaded() const override { return 1; }
    int totalFrames() const override { return 1; }
    bool isPlaying() const override { return false; }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

class StageTest : public testing::Test {
protected:
    void listen(const std::shared_ptr<DisplayObject>& object, const std::string& name, const char* type) {
        object->addEventListener(type, [this, name](Event& event) { log.push_back(name + " " + event.type()); });
    }

    std::shared_ptr<core::app::ManualClock> clock = std::make_shared<core::app::ManualClock>();
    std::shared_ptr<Stage> stage = Stage::create(clock, 800, 600);
    std::vector<std::string> log;
};

TEST_F(StageTest, FrameStepFiresTimersThenFrameEventsThenAdvancesTheTree) {
    const auto clip = MovieClip::create();
    clip->attachTimeline(std::make_shared<RecordingTimeline>(log, "clip"));
    stage->addChild(clip);
    const auto offStage = MovieClip::create();
    offStage->attachTimeline(std::make_shared<RecordingTimeline>(log, "off-stage clip"));
    for (const char* type : {Event::ENTER_FRAME, Event::FRAME_CONSTRUCTED, Event::EXIT_FRAME}) {
        listen(stage, "stage", type);
        listen(clip, "clip", type);
        listen(offStage, "off-stage clip", type);
    }
    // A 30 ms timer that fires once; the first 33 ms step makes it due, so it fires before any
    // frame event.
    const auto timer = utils::Timer::create(stage->timers(), 30, 1);
    timer->addEventListener(events::TimerEvent::TIMER, [&](Event&) { log.push_back("timer"); });
    timer->start();

    clock->advance(33);
    stage->step();
    // The off-stage clip gets no frame events and its timeline is not advanced. Each event type
    // reaches the stage and then the clip before the next type starts, and timelines advance last.
    EXPECT_EQ(log, (std::vector<std::string>{"timer", "stage enterFrame", "clip enterFrame", "stage frameConstructed",
                                             "clip frameConstructed", "stage exitFrame", "clip exitFrame",
                                             "clip advances 33"}));

    log.clear();
    clock->advance(17);
    stage->step();
    EXPECT_EQ(log.back(), "clip advances 17") << "the delta is the time since the previous step";
}

TEST_F(StageTest, AStepHandedItsMillisecondsAdvancesTheTreeByThemWhateverTheClockSays) {
    const auto clip = MovieClip::create();
    clip->attachTimeline(std::make_shared<RecordingTimeline>(log, "clip"));
    stage->addChild(clip);
    clock->advance(34);
    // A handed 33 wins over the clock's 34, and a negative value counts as 0.
    stage->step(33);
    clock->advance(40);
    stage->step(-5);
    clock->advance(10);
    // The clock went from 74 to 84 since the handed step, so this step advances 10.
    stage->step();
    EXPECT_EQ(log, (std::vector<std::string>{"clip advances 33", "clip advances 0", "clip advances 10"}))
        << "a step without milliseconds counts from the previous step, handed or not";
}

// Named sprites on the stage whose "enterFrame" listeners write their names.
class StageFrameListenersTest : public StageTest {
protected:
    std::shared_ptr<Sprite> sprite(const std::string& name) {
        auto made = Sprite::create();
        made->setName(name);
        made->addEventListener(Event::ENTER_FRAME, hear(name));
        return made;
    }

    // One listener per name, so that it can be taken away again.
    const EventDispatcher::Listener& hear(const std::string& name) {
        auto found = listeners.find(name);
        if (found == listeners.end()) {
            found = listeners.emplace(name, [this, name](Event&) { log.push_back(name); }).first;
        }
        return found->second;
    }

    // Clears the log, advances 33 ms and steps, then returns only what that one step logged.
    std::vector<std::string> step() {
        log.clear();
        clock->advance(33);
        stage->step();
        return log;
    }

    std::map<std::string, EventDispatcher::Listener> listeners;
};

TEST_F(StageFrameListenersTest, ListenersHearFrameEventsInTreeOrderAsTheTreeChanges) {
    // Listeners come in out of tree order: the deeper ones first.
    const auto a = Sprite::create();
    const auto a1 = sprite("a1");
    const auto a2 = sprite("a2");
    a->addChild(a1);
    a->addChild(a2);
    stage->addChild(a);
    const auto b = sprite("b");
    stage->addChild(b);
    a->addEventListener(Event::ENTER_FRAME, hear("a"));
    stage->addEventListener(Event::ENTER_FRAME, hear("stage"));
    // Listeners run in depth-first tree order, not in the order they were added: the stage, then a
    // and its children, then b.
    EXPECT_EQ(step(), (std::vector<std::string>{"stage", "a", "a1", "a2", "b"}));

    stage->setChildIndex(b, 0);
    EXPECT_EQ(step(), (std::vector<std::string>{"stage", "b", "a", "a1", "a2"}));
    // a2 moves under b and a0 is put first in a, giving stage, b, a2, a, a0, a1.
    b->addChild(a2);
    a->addChildAt(sprite("a0"), 0);
    EXPECT_EQ(step(), (std::vector<std::string>{"stage", "b", "a2", "a", "a0", "a1"}));

    // Leaving the stage, losing the last listener, or leaving and coming back.
    stage->removeChild(b);
    a->removeEventListener(Event::ENTER_FRAME, hear("a"));
    // Taking a1 out and back puts it last in a; with b gone and a's listener removed, only a0 and
    // a1 remain.
    a->removeChild(a1);
    a->addChild(a1);
    EXPECT_EQ(step(), (std::vector<std::string>{"stage", "a0", "a1"}));
    stage->addChild(b);
    EXPECT_EQ(step(), (std::vector<std::string>{"stage", "a0", "a1", "b", "a2"}));
}

TEST_F(StageFrameListenersTest, OnlyTheShownStateOfAButtonHears) {
    const auto up = sprite("up");
    const auto over = sprite("over");
    // Only the shown state is on the stage's frame list, so up hears and over does not until it is
    // shown.
    const auto button = SimpleButton::create(up, over);
    stage->addChild(button);
    EXPECT_EQ(step(), (std::vector<std::string>{"up"}));
    // Dispatching mouseOver on the button itself swaps the shown state to over.
    button->dispatchEvent(events::MouseEvent(events::MouseEvent::MOUSE_OVER, {}, {}));
    EXPECT_EQ(step(), (std::vector<std::string>{"over"}));
}

TEST_F(StageFrameListenersTest, WhatListenersChangeDuringADispatch) {
    const auto first = sprite("first");
    const auto leaving = sprite("leaving");
    const auto silenced = sprite("silenced");
    const auto late = Sprite::create();
    for (const auto& object : {first, leaving, silenced, late}) stage->addChild(object);
    // This second listener on first runs after the one registered by sprite(), so "first" is
    // logged before these changes.
    first->addEventListener(Event::ENTER_FRAME, [&](Event&) {
        if (!leaving->parent()) return;
        // Taken off the stage now, it still hears this step's event.
        stage->removeChild(leaving);
        silenced->removeEventListener(Event::ENTER_FRAME, hear("silenced"));
        // A first listener and a new object on the stage hear from the next step on.
        late->addEventListener(Event::ENTER_FRAME, hear("late"));
        stage->addChild(sprite("added"));
    });
    // leaving still hears this step, but silenced's listener, removed before its turn, does not.
    EXPECT_EQ(step(), (std::vector<std::string>{"first", "leaving"}));
    // The guard stops a second round of changes once leaving is off the stage.
    EXPECT_EQ(step(), (std::vector<std::string>{"first", "late", "added"}));
}

TEST_F(StageTest, EnterFrameListenersSeeTheFrameOfThePreviousStep) {
    const auto clip = MovieClip::create();
    int advanced = 0;
    struct CountingTimeline : RecordingTimeline {
        CountingTimeline(std::vector<std::string>& log, int& counter) : RecordingTimeline(log, "c"), counter(counter) {}
        void _enterFrame(int) override { ++counter; }
        // Each frame step raises the counter, so the reported frame is one past the number of
        // steps taken.
        int currentFrame() const override { return counter + 1; }
        int& counter;
    };
    clip->attachTimeline(std::make_shared<CountingTimeline>(log, advanced));
    stage->addChild(clip);
    std::vector<int> seen;
    clip->addEventListener(Event::ENTER_FRAME, [&](Event&) { seen.push_back(clip->currentFrame()); });
    for (int step = 0; step < 3; ++step) {
        clock->advance(33);
        stage->step();
    }
    // enterFrame comes before the advance, so the three steps see frames 1, 2, 3, and only
    // afterwards is the clip at 4.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(clip->currentFrame(), 4);
}

TEST_F(StageTest, ResizeStoresTheSizeAndDispatchesResize) {
    int seenWidth = 0;
    // The listener reads the width during the dispatch, so the new size must be stored before
    // RESIZE is sent.
    stage->addEventListener(Event::RESIZE, [&](Event&) { seenWidth = stage->stageWidth(); });
    stage->resize(1024, 768);
    EXPECT_EQ(seenWidth, 1024);
    EXPECT_EQ(stage->stageHeight(), 768);
}

TEST_F(StageTest, StageIsItsOwnStageAndUncaughtErrorEventsAreOff) {
    // The stage returns itself as its stage, and children added to it report the same stage.
    EXPECT_EQ(stage->stage(), stage);
    EXPECT_FALSE(stage->uncaughtErrorEvents());
    const auto sprite = Sprite::create();
    stage->addChild(sprite);
    EXPECT_EQ(sprite->stage(), stage);
}

}  // namespace
}  // namespace view::display
