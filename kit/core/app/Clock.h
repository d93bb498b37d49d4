#pragma once

#include <chrono>
#include <cstdint>

namespace core::app {

// The one source of time for the play-head, timers and fades: real in the player, manual in tests.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary fixed start.
    virtual std::int64_t milliseconds() const = 0;
};

class SystemClock final : public Clock {
public:
    std::int64_t milliseconds() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

class ManualClock final : public Clock {
public:
    std::int64_t milliseconds() const override { return now_; }
    void advance(std::int64_t milliseconds) { now_ += milliseconds; }
    void set(std::int64_t milliseconds) { now_ = milliseconds; }

private:
    std::int64_t now_ = 0;
};

}  // namespace core::app
