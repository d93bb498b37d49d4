#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace core::app {

// The single background thread for whole-file reads and decoding. Jobs run in the order given and
// deliver their results by posting to the MainQueue. An exception that leaves a job is raised again
// on the main thread when the queue is drained.
class Worker {
public:
    static Worker& instance();

    void run(std::function<void()> job);

    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

private:
    Worker();
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace core::app
