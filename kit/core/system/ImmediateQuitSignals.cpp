#include "kit/core/system/ImmediateQuitSignals.h"

#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace core::system {

namespace {

constexpr std::array QUIT_SIGNALS{SIGINT, SIGTERM};
constexpr int ENDED_BY_SIGNAL = 128;

// What the fork hook reads, in the child, where nothing but static storage can be reached: whether a
// scope lasts, and the process that forked.
struct ForkState {
    volatile std::sig_atomic_t active = 0;
    pid_t parent = 0;
};
ForkState forkState;

extern "C" void endAtOnce(int signal) {
    _exit(ENDED_BY_SIGNAL + signal);
}

// Runs in every child forked from now on. In one forked while a scope lasts, the kernel ends the child
// once its parent has ended; a parent that ended before this ran is not waited for either.
extern "C" void tieChildToParent() {
    if (!forkState.active) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != forkState.parent) _exit(ENDED_BY_SIGNAL + SIGKILL);
}

void addForkHookOnce() {
    [[maybe_unused]] static const int added = pthread_atfork(nullptr, nullptr, tieChildToParent);
}

}  // namespace

ImmediateQuitSignals::ImmediateQuitSignals() {
    addForkHookOnce();
    forkState.parent = getpid();
    forkState.active = 1;
    struct sigaction action {};
    action.sa_handler = endAtOnce;
    sigemptyset(&action.sa_mask);
    for (std::size_t index = 0; index < QUIT_SIGNALS.size(); ++index)
        sigaction(QUIT_SIGNALS[index], &action, &before_[index]);
}

ImmediateQuitSignals::~ImmediateQuitSignals() {
    for (std::size_t index = 0; index < QUIT_SIGNALS.size(); ++index)
        sigaction(QUIT_SIGNALS[index], &before_[index], nullptr);
    forkState.active = 0;
}

}  // namespace core::system
