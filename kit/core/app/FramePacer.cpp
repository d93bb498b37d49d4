/*
 * Turns a frame rate into a whole-millisecond frame time and tracks, on the caller's clock, when
 * the next frame is due and how many steps a turn owes.
 */
#include "kit/core/app/FramePacer.h"

#include <algorithm>
#include <cmath>

namespace core::app {

void FramePacer::setFrameRate(double frameRate) {
    const double rate = frameRate > 0 ? std::clamp(frameRate, 0.01, 1e6) : 1.0;
    // At 30 frames per second this gives 33 ms; at a million it gives 0, which is raised to 1.
    frameTime_ = std::max<std::int64_t>(static_cast<std::int64_t>(std::trunc(1000.0 / rate)), 1);
    next_ = reached_ + frameTime_;
}

std::int64_t FramePacer::millisecondsUntilDue(std::int64_t now) const {
    return due(now) ? 0 : next_ - now;
}

FrameSteps FramePacer::takeDueSteps(std::int64_t now) {
    FrameSteps steps{1, frameTime_};
    if (!started_) {
        steps.milliseconds = 0;
        reached_ = now;
    } else {
        const std::int64_t behind = std::max<std::int64_t>(now - next_, 0);
        const std::int64_t owed = behind / frameTime_ + 1;
        const bool catchingUp = behind <= CATCH_UP_MILLISECONDS && owed <= MAXIMUM_STEPS;
        if (catchingUp) steps.count = owed;
        // With frameTime 33, next_ 1000 and now 1070: behind is 70, owed is 3, reached_ becomes
        // 1066 and next_ becomes 1099.
        reached_ = catchingUp ? next_ + (owed - 1) * frameTime_ : now;
    }
    next_ = reached_ + frameTime_;
    started_ = true;
    return steps;
}

void FramePacer::startAfresh(std::int64_t now) {
    reached_ = now;
    next_ = reached_ + frameTime_;
}

}  // namespace core::app
