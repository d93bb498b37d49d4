/*
 * Implements a polling timer. start registers the timer with a TimerScheduler, which is held
 * weakly. The scheduler, a friend, calls tickIfDue with its current time, and each due call
 * dispatches TIMER and may end with TIMER_COMPLETE. Times are milliseconds kept as doubles, and
 * nextTickTime_ holds the absolute time of the next tick.
 */
#include "kit/view/utils/Timer.h"

#include "kit/view/errors/RangeError.h"
#include "kit/view/events/TimerEvent.h"
#include "kit/view/utils/TimerScheduler.h"

namespace view::utils {

namespace {

double checkedDelay(double delay) {
    // Written as !(delay >= 0) so that NaN, for which every comparison is false, is rejected along
    // with negatives.
    if (!(delay >= 0)) throw errors::RangeError("The Timer delay specified is out of range.");
    return delay;
}

}  // namespace

std::shared_ptr<Timer> Timer::create(std::shared_ptr<TimerScheduler> scheduler, double delay, int repeatCount) {
    return std::make_shared<Timer>(std::move(scheduler), delay, repeatCount);
}

Timer::Timer(std::shared_ptr<TimerScheduler> scheduler, double delay, int repeatCount)
    : scheduler_(std::move(scheduler)), delay_(checkedDelay(delay)), repeatCount_(repeatCount) {}

Timer::~Timer() = default;

void Timer::setDelay(double delay) {
    delay_ = checkedDelay(delay);
    if (!running_) return;
    // The wait restarts from now with the new delay, not from the last tick.
    if (const auto scheduler = scheduler_.lock()) nextTickTime_ = static_cast<double>(scheduler->now()) + delay_;
}

void Timer::setRepeatCount(int repeatCount) {
    repeatCount_ = repeatCount;
    // Lowering the count to or below the ticks already done stops the timer at once, without
    // dispatching TIMER_COMPLETE.
    if (running_ && repeatCount_ > 0 && currentCount_ >= repeatCount_) stop();
}

void Timer::start() {
    if (running_) return;
    const auto scheduler = scheduler_.lock();
    // With the scheduler gone, start does nothing and running stays false.
    if (!scheduler) return;
    running_ = true;
    nextTickTime_ = static_cast<double>(scheduler->now()) + delay_;
    scheduler->add(shared_from_this());
}

void Timer::stop() {
    if (!running_) return;
    running_ = false;
    if (const auto scheduler = scheduler_.lock()) scheduler->remove(*this);
}

void Timer::reset() {
    stop();
    currentCount_ = 0;
}

void Timer::tickIfDue(std::int64_t now) {
    const auto time = static_cast<double>(now);
    if (!running_ || time < nextTickTime_) return;
    // Ticks missed while the loop was late are dropped; the rhythm continues from now.
    nextTickTime_ += delay_;
    // For example, with delay 100, due at 1000 and called at 1350, 1100 is already past, so the
    // next tick is at 1450.
    if (nextTickTime_ <= time) nextTickTime_ = time + delay_;
    ++currentCount_;
    dispatchEvent(events::TimerEvent(events::TimerEvent::TIMER));
    // running_ is checked again because a TIMER listener may have stopped the timer, and then no
    // TIMER_COMPLETE follows.
    if (running_ && repeatCount_ > 0 && currentCount_ >= repeatCount_) {
        stop();
        dispatchEvent(events::TimerEvent(events::TimerEvent::TIMER_COMPLETE));
    }
}

}  // namespace view::utils
