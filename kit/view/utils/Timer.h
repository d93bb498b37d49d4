#pragma once

#include <memory>

#include "kit/view/events/EventDispatcher.h"

namespace view::utils {

class TimerScheduler;

// Dispatches "timer" every `delay` milliseconds while running, at most once per frame step; with a
// repeat count above 0 it stops by itself after the tick that reaches that count and then dispatches
// "timerComplete". Only reset() sets the count back to 0: a start after a stop goes on counting.
class Timer : public events::EventDispatcher, public std::enable_shared_from_this<Timer> {
public:
    // A delay below 0 (or not a number) raises RangeError; a repeat count of 0 runs until stopped.
    static std::shared_ptr<Timer> create(std::shared_ptr<TimerScheduler> scheduler, double delay, int repeatCount = 0);
    Timer(std::shared_ptr<TimerScheduler> scheduler, double delay, int repeatCount);
    ~Timer() override;

    double delay() const { return delay_; }
    // A new delay restarts the wait of a running timer.
    void setDelay(double delay);
    int repeatCount() const { return repeatCount_; }
    // A running timer that already has this many ticks stops.
    void setRepeatCount(int repeatCount);
    int currentCount() const { return currentCount_; }
    bool running() const { return running_; }

    // The first tick comes `delay` milliseconds later; starting a running timer changes nothing.
    void start();
    void stop();
    // Stops and sets the count back to 0.
    void reset();

private:
    friend class TimerScheduler;
    void tickIfDue(std::int64_t now);

    std::weak_ptr<TimerScheduler> scheduler_;
    double delay_;
    int repeatCount_;
    int currentCount_ = 0;
    bool running_ = false;
    double nextTickTime_ = 0;
};

}  // namespace view::utils
