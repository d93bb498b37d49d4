/*
 * Checks Worker and MainQueue. Worker runs jobs in submission order on a thread other than the
 * main one. Tasks posted to MainQueue from any thread wait until the main thread drains them, and
 * an exception from a worker job surfaces there from drain. The fixture drains the queue before
 * and after each test, so no task crosses between tests.
 */
#include "kit/core/app/Worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "kit/core/Error.h"
#include "kit/core/app/MainQueue.h"

namespace core::app {
namespace {

// Jobs run in order, so once this job sets the promise every earlier job has finished. The wait
// also orders their writes before the caller's reads.
void waitForWorker() {
    std::promise<void> reached;
    Worker::instance().run([&reached] { reached.set_value(); });
    reached.get_future().wait();
}

class WorkerTest : public testing::Test {
protected:
    void SetUp() override { MainQueue::instance().drain(); }
    void TearDown() override { MainQueue::instance().drain(); }
};

TEST_F(WorkerTest, RunsJobsInOrderOffTheMainThread) {
    std::vector<int> order;
    std::atomic<bool> offMain{true};
    const auto mainThread = std::this_thread::get_id();
    for (int index = 0; index < 5; ++index) {
        Worker::instance().run([&, index] {
            offMain = offMain && std::this_thread::get_id() != mainThread;
            order.push_back(index);
        });
    }
    waitForWorker();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(offMain);
}

TEST_F(WorkerTest, AnExceptionFromAJobIsRaisedOnTheMainThread) {
    Worker::instance().run([] { throw Error("job failed"); });
    Worker::instance().run([] { throw std::runtime_error("plain failure"); });
    bool ranAfter = false;
    Worker::instance().run([&] { MainQueue::instance().post([&] { ranAfter = true; }); });
    waitForWorker();
    try {
        // Each drain stops at the first task that throws. The Error comes out first, then the
        // runtime_error, and the task posted after them runs on the third drain.
        MainQueue::instance().drain();
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.text(), "job failed");
    }
    EXPECT_THROW(MainQueue::instance().drain(), std::runtime_error);
    MainQueue::instance().drain();
    EXPECT_TRUE(ranAfter);
}

TEST_F(WorkerTest, MainQueueRunsTasksPostedByTasksAndKeepsTheRestWhenOneThrows) {
    MainQueue& queue = MainQueue::instance();
    std::string order;
    queue.post([&] {
        order += "a";
        queue.post([&] { order += "c"; });
    });
    queue.post([&] { order += "b"; });
    EXPECT_EQ(queue.pending(), 2u);
    // pending counts queued tasks only, but drain also runs the task posted during the drain,
    // giving 3.
    EXPECT_EQ(queue.drain(), 3u);
    EXPECT_EQ(order, "abc");

    queue.post([] { throw Error("task failed"); });
    queue.post([&] { order += "d"; });
    EXPECT_THROW(queue.drain(), Error);
    // The throwing task is gone and the one behind it still waits.
    EXPECT_EQ(queue.pending(), 1u);
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(order, "abcd");
}

TEST_F(WorkerTest, MainQueueTakesPostsFromManyThreads) {
    MainQueue& queue = MainQueue::instance();
    std::atomic<int> total{0};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread) {
        threads.emplace_back([&] {
            for (int index = 0; index < 1000; ++index) queue.post([&] { ++total; });
        });
    }
    std::size_t run = 0;
    while (total < 4000) run += queue.drain();
    for (auto& thread : threads) thread.join();
    run += queue.drain();
    EXPECT_EQ(run, 4000u);
    EXPECT_EQ(total, 4000);
}

TEST_F(WorkerTest, DrainUntilWaitsForPostsAndGivesUpAtTheTimeout) {
    MainQueue& queue = MainQueue::instance();
    bool delivered = false;
    Worker::instance().run([&] { queue.post([&] { delivered = true; }); });
    // drainUntil runs posts as they arrive until the predicate holds, and returns false once the
    // timeout passes first.
    EXPECT_TRUE(queue.drainUntil([&] { return delivered; }, std::chrono::seconds(30)));
    EXPECT_FALSE(queue.drainUntil([] { return false; }, std::chrono::milliseconds(1)));
}

}  // namespace
}  // namespace core::app
