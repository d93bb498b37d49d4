#include "kit/core/app/Worker.h"

#include <exception>

#include "kit/core/app/MainQueue.h"

namespace core::app {

namespace {

// The worker whose thread this is; null on every other thread.
thread_local const Worker* runningWorker = nullptr;

}  // namespace

Worker& Worker::instance() {
    // The main queue must outlive the worker, whose jobs post to it.
    MainQueue::instance();
    static Worker worker;
    return worker;
}

Worker::Worker() : thread_([this] { loop(); }) {}

Worker::~Worker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Worker::run(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

bool Worker::stopRequested() {
    return runningWorker != nullptr && runningWorker->stopping_.load();
}

void Worker::loop() {
    runningWorker = this;
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        try {
            job();
        } catch (...) {
            // An exception must not leave the thread (that would end the process): it is raised again
            // on the main thread, where the main loop handles escaped errors.
            MainQueue::instance().post([failure = std::current_exception()] { std::rethrow_exception(failure); });
        }
    }
}

}  // namespace core::app
