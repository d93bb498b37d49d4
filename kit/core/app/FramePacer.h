#pragma once

#include <cstdint>

namespace core::app {

// What one turn of the main loop runs: `count` steps of the program's time, each moving it by
// `milliseconds`, before the frame is shown once.
struct FrameSteps {
    std::int64_t count = 1;
    std::int64_t milliseconds = 0;

    bool operator==(const FrameSteps&) const = default;
};

// When the next frame of the main loop is due, and the steps of the program's time each turn runs,
// on the milliseconds of a clock.
//
// Frames come one frame time apart, in whole milliseconds: 1000 / rate truncated (33 ms at 30 frames
// per second), the play-head's own frame time, so a clip playing at the loop's rate moves exactly one
// frame per step. Each frame is scheduled one frame time after the frame that was due, so a loop that
// wakes a little late keeps the schedule. A loop that wakes later than one frame time (a heavy
// drawing, a stall of the process) runs, in that one turn, a step of one frame time for every frame
// it owes, and the frame is drawn once after them: stepping is cheap next to drawing, so even a slow
// machine keeps time while it draws fewer frames, and every frame of a clip, every label and every
// script comes in turn.
//
// Catching up is bounded: a loop more than CATCH_UP_MILLISECONDS behind the schedule, or owing more
// than MAXIMUM_STEPS steps, starts afresh instead. Its turn runs one step of one frame time and the
// schedule begins again from that turn, so the time lost (a machine that stopped the process, a
// program whose own steps outlast the frame time) is let go: the program goes on from where it was,
// passing nothing over, and no turn runs a long burst of steps.
//
// Steps are cheap only while the program's are: the loop stops a turn's steps once they have taken
// STEPPING_MILLISECONDS of the clock and starts afresh (startAfresh), so steps that outlast the frame
// time cannot pile up owed frames into ever longer turns that leave input and drawing waiting.
class FramePacer {
public:
    static constexpr std::int64_t CATCH_UP_MILLISECONDS = 1000;
    static constexpr std::int64_t MAXIMUM_STEPS = 128;
    static constexpr std::int64_t STEPPING_MILLISECONDS = 250;

    explicit FramePacer(double frameRate) { setFrameRate(frameRate); }

    // Rates at or below 0 (or not a number) count as 1 frame per second; others are kept within
    // 0.01 to a million, and a frame lasts at least 1 ms. A new rate moves the pending frame to one
    // new frame time after the frame that was due last.
    void setFrameRate(double frameRate);
    std::int64_t frameTime() const { return frameTime_; }

    // The first frame is due at once.
    bool due(std::int64_t now) const { return !started_ || now >= next_; }
    std::int64_t millisecondsUntilDue(std::int64_t now) const;
    // Takes the frames due at `now` (see above): one step of 0 ms for the first frame, then one step
    // of one frame time for each frame owed, or a single one when the loop starts afresh.
    FrameSteps takeDueSteps(std::int64_t now);
    // Lets the steps still owed go: the next frame is due one frame time after `now`.
    void startAfresh(std::int64_t now);

private:
    std::int64_t frameTime_ = 33;
    // When the next frame is due.
    std::int64_t next_ = 0;
    // The time the steps so far have moved the program to: the time the last frame run was due.
    std::int64_t reached_ = 0;
    bool started_ = false;
};

}  // namespace core::app
