/*
 * Fires every due running timer from a copy of the running list, so the loop stays valid and each
 * timer alive even if a tick adds or removes timers; remove matches by address.
 */
#include "kit/view/utils/TimerScheduler.h"

#include <algorithm>

#include "kit/view/utils/Timer.h"

namespace view::utils {

void TimerScheduler::fireDueTimers() {
    const std::int64_t time = now();
    const std::vector<std::shared_ptr<Timer>> snapshot = running_;
    for (const auto& timer : snapshot) timer->tickIfDue(time);
}

void TimerScheduler::add(std::shared_ptr<Timer> timer) {
    running_.push_back(std::move(timer));
}

void TimerScheduler::remove(const Timer& timer) {
    std::erase_if(running_, [&](const auto& candidate) { return candidate.get() == &timer; });
}

}  // namespace view::utils
