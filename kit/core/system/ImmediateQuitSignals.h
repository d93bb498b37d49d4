#pragma once

#include <array>
#include <csignal>

namespace core::system {

// While it lasts, SIGINT and SIGTERM end the process at once with status 128 + the signal's number, and
// a process forked from this one meanwhile ends with it. For a modal wait nothing else would end: the
// last resort's message box, which SDL shows on X11 from a child process it waits for, while the main
// loop's handlers are gone. The handler calls only `_exit`; the child is tied to its parent by the
// kernel (PR_SET_PDEATHSIG), set in a fork hook that does nothing outside such a scope.
class ImmediateQuitSignals {
public:
    ImmediateQuitSignals();
    ~ImmediateQuitSignals();
    ImmediateQuitSignals(const ImmediateQuitSignals&) = delete;
    ImmediateQuitSignals& operator=(const ImmediateQuitSignals&) = delete;

private:
    std::array<struct sigaction, 2> before_{};
};

}  // namespace core::system
