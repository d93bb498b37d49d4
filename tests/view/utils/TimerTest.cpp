/*
 * Tests Timer on a TimerScheduler driven by a manual clock. Time moves only when the test advances
 * the clock, and ticks happen only when fireDueTimers is called. The fixture attaches listeners
 * that log every TIMER and TIMER_COMPLETE event with the count at dispatch. run() imitates a frame
 * loop by advancing in 10 ms steps and firing after each. The tests cover the repeat count, stop
 * and restart, reset, late frames, listeners that stop the timer, lifetime while running, and a
 * rejected delay.
 */
#include "kit/view/utils/Timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/view/errors/RangeError.h"
#include "kit/view/events/TimerEvent.h"
#include "kit/view/utils/TimerScheduler.h"

namespace view::utils {
namespace {

using events::Event;
using events::TimerEvent;

// A timer on a manual clock, with a log of its events as "timer:<count>" and "complete:<count>".
class TimerTest : public testing::Test {
protected:
    // The listeners capture a raw pointer, not the shared pointer. A shared pointer held by a
    // listener stored on the timer would keep the timer alive forever.
    std::shared_ptr<Timer> makeTimer(double delay, int repeatCount) {
        auto timer = Timer::create(scheduler, delay, repeatCount);
        timer->addEventListener(TimerEvent::TIMER,
                                [this, raw = timer.get()](Event&) { log.push_back("timer:" + count(*raw)); });
        timer->addEventListener(TimerEvent::TIMER_COMPLETE,
                                [this, raw = timer.get()](Event&) { log.push_back("complete:" + count(*raw)); });
        return timer;
    }
    static std::string count(const Timer& timer) { return std::to_string(timer.currentCount()); }

    // Advances the clock in frame-sized steps, letting the scheduler fire after each.
    void run(int milliseconds, int frame = 10) {
        // When the time is not a multiple of frame, the last step overshoots; run(95) advances 100
        // ms.
        for (int elapsed = 0; elapsed < milliseconds; elapsed += frame) {
            clock->advance(frame);
            scheduler->fireDueTimers();
        }
    }

    std::shared_ptr<core::app::ManualClock> clock = std::make_shared<core::app::ManualClock>();
    std::shared_ptr<TimerScheduler> scheduler = TimerScheduler::create(clock);
    std::vector<std::string> log;
};

TEST_F(TimerTest, TicksEveryDelayAndEndsByItselfAfterTheRepeatCount) {
    const auto timer = makeTimer(100, 3);
    timer->start();
    run(90);
    EXPECT_TRUE(log.empty());
    run(10);
    EXPECT_EQ(log, (std::vector<std::string>{"timer:1"}));
    // The ticks fall at 100, 200 and 300 ms. The third tick is followed at once by the completion,
    // and the scheduler then drops the timer.
    run(500);
    EXPECT_EQ(log, (std::vector<std::string>{"timer:1", "timer:2", "timer:3", "complete:3"}));
    EXPECT_FALSE(timer->running());
    EXPECT_EQ(timer->currentCount(), 3);
    EXPECT_EQ(scheduler->runningCount(), 0u);
}

TEST_F(TimerTest, StartAfterStopGoesOnCountingOnlyResetClears) {
    const auto timer = makeTimer(100, 3);
    timer->start();
    run(200);
    timer->stop();
    run(500);
    // stop keeps the count, so the next start goes on from 2 and needs only one more tick to
    // complete.
    EXPECT_EQ(timer->currentCount(), 2) << "no ticks while stopped";

    timer->start();
    run(100);
    EXPECT_EQ(log, (std::vector<std::string>{"timer:1", "timer:2", "timer:3", "complete:3"}));

    log.clear();
    timer->start();
    run(100);
    // A finished timer started again ticks once to 4 and completes at once, because its count is
    // already past the repeat count.
    EXPECT_EQ(log, (std::vector<std::string>{"timer:4", "complete:4"})) << "a finished timer started again";

    log.clear();
    timer->reset();
    EXPECT_FALSE(timer->running());
    EXPECT_EQ(timer->currentCount(), 0);
    timer->start();
    run(300);
    EXPECT_EQ(log, (std::vector<std::string>{"timer:1", "timer:2", "timer:3", "complete:3"}));
}

TEST_F(TimerTest, RepeatCountZeroRunsUntilStopped) {
    const auto timer = makeTimer(50, 0);
    timer->start();
    run(1000);
    // A repeat count of zero means no limit: 1000 / 50 gives 20 ticks.
    EXPECT_EQ(timer->currentCount(), 20);
    EXPECT_TRUE(timer->running());
    timer->stop();
}

TEST_F(TimerTest, ALateLoopGivesOneTickAndKeepsTheRhythmFromNow) {
    const auto timer = makeTimer(100, 0);
    timer->start();
    // One late jump of 350 ms gives a single tick, not three. The next one is due 100 ms after the
    // fire at 350, at 450.
    clock->advance(350);
    scheduler->fireDueTimers();
    EXPECT_EQ(timer->currentCount(), 1);
    run(90);
    EXPECT_EQ(timer->currentCount(), 1);
    run(10);
    EXPECT_EQ(timer->currentCount(), 2);
    timer->stop();
}

TEST_F(TimerTest, ListenerStoppingTheLastTickPreventsTimerComplete) {
    const auto timer = makeTimer(100, 2);
    // Registered after the logging listener, so "timer:2" is logged before this listener stops the
    // timer.
    timer->addEventListener(TimerEvent::TIMER, [&](Event&) {
        if (timer->currentCount() == 2) timer->stop();
    });
    timer->start();
    run(300);
    EXPECT_EQ(log, (std::vector<std::string>{"timer:1", "timer:2"}));
}

TEST_F(TimerTest, RunningTimerIsKeptAliveByTheScheduler) {
    int ticks = 0;
    {
        // The only handle goes out of scope at the end of the block, and the two ticks still
        // arrive because the scheduler holds the running timer.
        const auto timer = Timer::create(scheduler, 10, 2);
        timer->addEventListener(TimerEvent::TIMER, [&](Event&) { ++ticks; });
        timer->start();
    }
    run(100);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(scheduler->runningCount(), 0u);
}

TEST_F(TimerTest, NegativeDelayIsRejected) {
    EXPECT_THROW(Timer::create(scheduler, -1, 1), errors::RangeError);
}

}  // namespace
}  // namespace view::utils
