#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace view::render {

// A few threads that run the jobs of one task together with the calling thread. Each runner has a
// number (the caller is 0), so a job can use state of its runner's own.
class RenderThreads {
public:
    // `runners` counts the calling thread; 1 starts no thread.
    explicit RenderThreads(std::size_t runners);
    ~RenderThreads();
    RenderThreads(const RenderThreads&) = delete;
    RenderThreads& operator=(const RenderThreads&) = delete;

    std::size_t runners() const { return threads_.size() + 1; }

    // Runs job(runner, index) for every index below `jobCount` and returns when all have ended. The
    // first exception a job raises is raised again here, once the others have ended.
    void run(std::size_t jobCount, const std::function<void(std::size_t runner, std::size_t index)>& job);

private:
    void serve(std::size_t runner);
    void work(std::size_t runner);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable taskBegun_;
    std::condition_variable taskEnded_;
    const std::function<void(std::size_t, std::size_t)>* job_ = nullptr;
    std::size_t jobCount_ = 0;
    std::size_t nextJob_ = 0;
    std::size_t busyRunners_ = 0;
    std::uint64_t task_ = 0;
    bool stopping_ = false;
    std::exception_ptr failure_;
};

}  // namespace view::render
