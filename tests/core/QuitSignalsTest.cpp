#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "kit/core/app/Application.h"
#include "kit/core/app/MainQueue.h"

namespace core::app {
namespace {

// An application without a window that gives up after a second of frames.
class WindowlessApplication : public Application {
public:
    static constexpr int GAVE_UP = 99;

protected:
    void frame(std::int64_t) override {
        if (++frames_ > 30) quit(GAVE_UP);
    }

private:
    int frames_ = 0;
};

TEST(QuitSignals, SigintAndSigtermEndTheLoopOfAnApplicationWithoutAWindow) {
    for (const int signal : {SIGINT, SIGTERM}) {
        WindowlessApplication application;
        MainQueue::instance().post([signal] { std::raise(signal); });
        EXPECT_EQ(application.exec(), 0) << signal;
    }
}

// An application whose first frame takes five seconds, as a frame of hostile content might, and that
// is signalled as that frame begins.
class StuckApplication : public Application {
public:
    static constexpr int FRAME_ENDED = 98;

    explicit StuckApplication(int signal) : signal_(signal) {}

protected:
    void frame(std::int64_t /*step*/) override {
        std::raise(signal_);
        std::this_thread::sleep_for(std::chrono::seconds(5));
        quit(FRAME_ENDED);
    }

private:
    int signal_;
};

TEST(QuitSignalsDeathTest, SigintAndSigtermEndTheProcessWhenTheLoopDoesNotReactWithinASecond) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int signal : {SIGINT, SIGTERM}) {
        EXPECT_EXIT(
            {
                StuckApplication application(signal);
                std::exit(application.exec());
            },
            testing::ExitedWithCode(128 + signal), "")
            << signal;
    }
}

}  // namespace
}  // namespace core::app
