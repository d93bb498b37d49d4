/*
 * A thread pool in which the caller and each worker take job indices from a counter shared under
 * one mutex. run publishes a task by changing task_. serve wakes each worker once per task change,
 * and work counts runners down so that run can wait for all of them.
 */
#include "kit/view/render/RenderThreads.h"

#include <utility>

namespace view::render {

RenderThreads::RenderThreads(std::size_t runners) {
    // Numbering starts at 1 because runner 0 is the calling thread.
    for (std::size_t runner = 1; runner < runners; ++runner) threads_.emplace_back([this, runner] { serve(runner); });
}

RenderThreads::~RenderThreads() {
    {
        const std::scoped_lock lock(mutex_);
        stopping_ = true;
    }
    taskBegun_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void RenderThreads::run(std::size_t jobCount, const std::function<void(std::size_t, std::size_t)>& job) {
    {
        const std::scoped_lock lock(mutex_);
        job_ = &job;
        jobCount_ = jobCount;
        nextJob_ = 0;
        // Counts the caller as well, so run waits for every thread, even one with no job left, to
        // report.
        busyRunners_ = threads_.size() + 1;
        failure_ = nullptr;
        // A new value wakes each worker exactly once for this task, because each compares it with
        // the last task it served.
        ++task_;
    }
    taskBegun_.notify_all();
    // The caller works alongside the threads instead of only waiting.
    work(0);
    std::unique_lock lock(mutex_);
    taskEnded_.wait(lock, [this] { return busyRunners_ == 0; });
    // Cleared because it points at run's own parameter, which goes away on return.
    job_ = nullptr;
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void RenderThreads::serve(std::size_t runner) {
    std::uint64_t served = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            taskBegun_.wait(lock, [&] { return stopping_ || task_ != served; });
            if (stopping_) return;
            served = task_;
        }
        work(runner);
    }
}

// Takes jobs until none is left, then reports this runner done.
void RenderThreads::work(std::size_t runner) {
    for (;;) {
        std::size_t index = 0;
        {
            const std::scoped_lock lock(mutex_);
            // A failed job does not stop the others, so every index still runs.
            if (nextJob_ >= jobCount_) break;
            index = nextJob_++;
        }
        try {
            (*job_)(runner, index);
        } catch (...) {
            const std::scoped_lock lock(mutex_);
            // Only the first exception is kept; later ones are dropped.
            if (!failure_) failure_ = std::current_exception();
        }
    }
    bool last = false;
    {
        const std::scoped_lock lock(mutex_);
        last = --busyRunners_ == 0;
    }
    // Only the last runner to finish wakes run, after the lock is released.
    if (last) taskEnded_.notify_all();
}

}  // namespace view::render
