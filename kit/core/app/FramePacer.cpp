#include "kit/core/app/FramePacer.h"

#include <algorithm>
#include <cmath>

namespace core::app {

void FramePacer::setFrameRate(double frameRate) {
    const double rate = frameRate > 0 ? std::clamp(frameRate, 0.01, 1e6) : 1.0;
    const std::int64_t period = std::llround(1e6 / rate);
    if (started_) next_ += period - period_;
    period_ = period;
}

std::int64_t FramePacer::millisecondsUntilDue(std::int64_t now) const {
    if (due(now)) return 0;
    return (next_ - now * 1000 + 999) / 1000;
}

void FramePacer::frameRan(std::int64_t now) {
    const std::int64_t time = now * 1000;
    next_ = (started_ && time - next_ < period_) ? next_ + period_ : time + period_;
    started_ = true;
}

}  // namespace core::app
