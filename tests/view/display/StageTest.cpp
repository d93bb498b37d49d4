#include "kit/view/display/Stage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/view/display/MovieClip.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/events/TimerEvent.h"
#include "kit/view/utils/Timer.h"
#include "kit/view/utils/TimerScheduler.h"

namespace view::display {
namespace {

using events::Event;

// A timeline that only records the steps it is given.
class RecordingTimeline : public TimelineInterface {
public:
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
    const auto timer = utils::Timer::create(stage->timers(), 30, 1);
    timer->addEventListener(events::TimerEvent::TIMER, [&](Event&) { log.push_back("timer"); });
    timer->start();

    clock->advance(33);
    stage->step();
    EXPECT_EQ(log, (std::vector<std::string>{"timer", "stage enterFrame", "clip enterFrame", "stage frameConstructed",
                                             "clip frameConstructed", "stage exitFrame", "clip exitFrame",
                                             "clip advances 33"}));

    log.clear();
    clock->advance(17);
    stage->step();
    EXPECT_EQ(log.back(), "clip advances 17") << "the delta is the time since the previous step";
}

TEST_F(StageTest, EnterFrameListenersSeeTheFrameOfThePreviousStep) {
    const auto clip = MovieClip::create();
    int advanced = 0;
    struct CountingTimeline : RecordingTimeline {
        CountingTimeline(std::vector<std::string>& log, int& counter) : RecordingTimeline(log, "c"), counter(counter) {}
        void _enterFrame(int) override { ++counter; }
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
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(clip->currentFrame(), 4);
}

TEST_F(StageTest, ResizeStoresTheSizeAndDispatchesResize) {
    int seenWidth = 0;
    stage->addEventListener(Event::RESIZE, [&](Event&) { seenWidth = stage->stageWidth(); });
    stage->resize(1024, 768);
    EXPECT_EQ(seenWidth, 1024);
    EXPECT_EQ(stage->stageHeight(), 768);
}

TEST_F(StageTest, StageIsItsOwnStageAndUncaughtErrorEventsAreOff) {
    EXPECT_EQ(stage->stage(), stage);
    EXPECT_FALSE(stage->uncaughtErrorEvents());
    const auto sprite = Sprite::create();
    stage->addChild(sprite);
    EXPECT_EQ(sprite->stage(), stage);
}

}  // namespace
}  // namespace view::display
