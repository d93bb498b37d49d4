#include "kit/core/app/FramePacer.h"

#include <algorithm>
#include <cmath>

namespace core::app {

void FramePacer::setFrameRate(double frameRate) {
    const double rate = frameRate > 0 ? std::clamp(frameRate, 0.01, 1e6) : 1.0;
    frameTime_ = std::max<std::int64_t>(static_cast<std::int64_t>(std::trunc(1000.0 / rate)), 1);
    next_ = reached_ + frameTime_;
}

std::int64_t FramePacer::millisecondsUntilDue(std::int64_t now) const {
    return due(now) ? 0 : next_ - now;
}

std::int64_t FramePacer::frameRan(std::int64_t now) {
    const bool keepingUp = started_ && now - next_ < CATCH_UP_FRAMES * frameTime_;
    const std::int64_t reached = keepingUp ? next_ : now;
    const std::int64_t step = started_ ? reached - reached_ : 0;
    reached_ = reached;
    next_ = reached + frameTime_;
    started_ = true;
    return step;
}

}  // namespace core::app
