#pragma once

#include <cstdint>

namespace core::app {

// When the next frame of the main loop is due, and how far each frame moves the program's time, on
// the milliseconds of a clock.
//
// Frames come one frame time apart, in whole milliseconds: 1000 / rate truncated (33 ms at 30 frames
// per second), the play-head's own frame time, so a clip playing at the loop's rate moves exactly one
// frame per frame of the loop. Each frame is scheduled one frame time after the frame that was due,
// so a loop that wakes a little late keeps the schedule, and while it keeps up every frame moves time
// by exactly one frame time. A loop less than CATCH_UP_FRAMES frame times behind keeps up by running
// the frames it owes one after another (a frame heavier than the others, or a short stall, passes no
// frame over). A loop that falls further behind starts afresh from the late frame, and that frame
// moves time by all that went by since the last one, so a slow machine still plays in time (passing
// frames over) and never runs a long burst of frames to catch up.
class FramePacer {
public:
    static constexpr std::int64_t CATCH_UP_FRAMES = 2;

    explicit FramePacer(double frameRate) { setFrameRate(frameRate); }

    // Rates at or below 0 (or not a number) count as 1 frame per second; others are kept within
    // 0.01 to a million, and a frame lasts at least 1 ms. A new rate moves the pending frame to one
    // new frame time after the frame that was due last.
    void setFrameRate(double frameRate);
    std::int64_t frameTime() const { return frameTime_; }

    // The first frame is due at once.
    bool due(std::int64_t now) const { return !started_ || now >= next_; }
    std::int64_t millisecondsUntilDue(std::int64_t now) const;
    // Takes the frame run at `now`; answers the milliseconds it moves the program's time by: the frame
    // time while the loop keeps up, all the time since the last frame once it has fallen
    // CATCH_UP_FRAMES frame times or more behind, and 0 for the first frame.
    std::int64_t frameRan(std::int64_t now);

private:
    std::int64_t frameTime_ = 33;
    // When the next frame is due.
    std::int64_t next_ = 0;
    // The time the frames so far have moved the program to: the time the last frame was due.
    std::int64_t reached_ = 0;
    bool started_ = false;
};

}  // namespace core::app
