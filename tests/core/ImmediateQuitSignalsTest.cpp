#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <thread>

#include "kit/core/system/ImmediateQuitSignals.h"

namespace core::system {
namespace {

TEST(ImmediateQuitSignalsDeathTest, SigintAndSigtermEndTheProcessAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int signal : {SIGINT, SIGTERM}) {
        EXPECT_EXIT(
            {
                const ImmediateQuitSignals quitSignals;
                std::raise(signal);
                std::this_thread::sleep_for(std::chrono::seconds(5));
                std::exit(0);
            },
            testing::ExitedWithCode(128 + signal), "")
            << signal;
    }
}

// How a grandchild forked by a child of this process ended once that child had: this process is made
// the grandchild's new parent, so it can see. The kernel kills a grandchild tied to its parent, or the
// grandchild ends itself the same way when its parent was gone before it could be tied; one still
// running after a second is killed and reported as running.
enum class GrandchildEnd { ENDED_WITH_ITS_PARENT, RUNNING };
enum class ForkedWhile { SIGNALS_END_AT_ONCE, NOTHING_HOLDS };

bool endedAsKilled(int status) {
    return (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ||
           (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGKILL);
}

GrandchildEnd grandchildEndAfterItsParent(ForkedWhile forkedWhile) {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    int pipeEnds[2];
    EXPECT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        std::optional<ImmediateQuitSignals> quitSignals;
        if (forkedWhile == ForkedWhile::SIGNALS_END_AT_ONCE) quitSignals.emplace();
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            pause();
            _exit(0);
        }
        [[maybe_unused]] const auto written = write(pipeEnds[1], &grandchild, sizeof grandchild);
        _exit(0);
    }
    close(pipeEnds[1]);
    pid_t grandchild = 0;
    EXPECT_EQ(read(pipeEnds[0], &grandchild, sizeof grandchild), static_cast<ssize_t>(sizeof grandchild));
    close(pipeEnds[0]);
    waitpid(child, nullptr, 0);
    GrandchildEnd end = GrandchildEnd::RUNNING;
    int status = 0;
    for (int tries = 0; tries < 20; ++tries) {
        if (waitpid(grandchild, &status, WNOHANG) == grandchild) {
            end = endedAsKilled(status) ? GrandchildEnd::ENDED_WITH_ITS_PARENT : GrandchildEnd::RUNNING;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (end == GrandchildEnd::RUNNING) {
        kill(grandchild, SIGKILL);
        waitpid(grandchild, nullptr, 0);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    return end;
}

// SDL's message box on X11 runs in a child process: one forked while the signals end the process must
// not outlive it.
TEST(ImmediateQuitSignals, AProcessForkedMeanwhileEndsWithItsParentAndOnlyThatOne) {
    EXPECT_EQ(grandchildEndAfterItsParent(ForkedWhile::SIGNALS_END_AT_ONCE), GrandchildEnd::ENDED_WITH_ITS_PARENT);
    EXPECT_EQ(grandchildEndAfterItsParent(ForkedWhile::NOTHING_HOLDS), GrandchildEnd::RUNNING);
}

}  // namespace
}  // namespace core::system
