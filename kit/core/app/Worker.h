#pragma once

#include <atomic>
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

    // Whether the calling thread is the worker and the worker has been told to stop (the process is
    // ending): a long job may check it now and then and give up, so the process's end is not held
    // back by work whose result nobody will take. False on any other thread.
    static bool stopRequested();

    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

private:
    Worker();
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

}  // namespace core::app
