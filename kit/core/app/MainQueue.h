#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace core::app {

// The queue of work to run on the main thread. Any thread may post; the main loop (or a test)
// drains it. Results of the worker thread reach the main thread only through this queue.
class MainQueue {
public:
    static MainQueue& instance();

    void post(std::function<void()> task);

    // Runs queued tasks, including those they post, until the queue is empty. A task that throws
    // leaves the rest queued. Returns the number of tasks run.
    std::size_t drain();

    // Drains repeatedly, waiting for posted tasks, until `done` answers true or the timeout passes.
    // Returns the last answer of `done`.
    bool drainUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

    std::size_t pending() const;

private:
    MainQueue() = default;

    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
};

}  // namespace core::app
