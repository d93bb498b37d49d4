#include <gtest/gtest.h>

#include <csignal>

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

}  // namespace
}  // namespace core::app
