#pragma once

#include <cstdint>

namespace core::app {

// When the next frame of the main loop is due, at a frame rate, on the milliseconds of a clock.
//
// Frames are scheduled one period after the frame that was due, so the rate holds on average even
// when the loop wakes a little late; a loop that falls more than a period behind starts afresh from
// the late frame instead of running a burst of frames to catch up.
class FramePacer {
public:
    explicit FramePacer(double frameRate) { setFrameRate(frameRate); }

    // Rates at or below 0 (or not a number) count as 1 frame per second; others are kept within
    // 0.01 to a million. A new rate moves the pending frame to one new period after the frame that
    // was due last.
    void setFrameRate(double frameRate);
    double frameRate() const { return 1e6 / static_cast<double>(period_); }

    // The first frame is due at once.
    bool due(std::int64_t now) const { return !started_ || now * 1000 >= next_; }
    std::int64_t millisecondsUntilDue(std::int64_t now) const;
    void frameRan(std::int64_t now);

private:
    // In microseconds, so that whole periods add up without rounding drift.
    std::int64_t period_ = 33333;
    std::int64_t next_ = 0;
    bool started_ = false;
};

}  // namespace core::app
