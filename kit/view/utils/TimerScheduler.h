#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/core/app/Clock.h"

namespace view::utils {

class Timer;

// Keeps the running timers of one clock and fires those that are due when asked (the stage asks once
// per frame). A running timer is kept alive here until it stops.
class TimerScheduler {
public:
    static std::shared_ptr<TimerScheduler> create(std::shared_ptr<const core::app::Clock> clock) {
        return std::make_shared<TimerScheduler>(std::move(clock));
    }
    explicit TimerScheduler(std::shared_ptr<const core::app::Clock> clock) : clock_(std::move(clock)) {}

    std::int64_t now() const { return clock_->milliseconds(); }
    // Gives each running timer that is due one tick, in the order the timers were started.
    void fireDueTimers();
    std::size_t runningCount() const { return running_.size(); }

private:
    friend class Timer;
    void add(std::shared_ptr<Timer> timer);
    void remove(const Timer& timer);

    std::shared_ptr<const core::app::Clock> clock_;
    std::vector<std::shared_ptr<Timer>> running_;
};

}  // namespace view::utils
