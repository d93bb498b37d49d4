#include "kit/core/app/QuitSignals.h"

#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace core::app {

namespace {

constexpr std::array QUIT_SIGNALS{SIGINT, SIGTERM};
constexpr unsigned GRACE_SECONDS = 1;

// What the handlers read. A signal handler can reach nothing but static storage; it is written only
// while no handler of ours is in place, apart from the two flags the handlers set.
struct HandlerState {
    std::array<struct sigaction, QUIT_SIGNALS.size()> quitBefore{};
    struct sigaction alarmBefore {};
    volatile std::sig_atomic_t received = 0;
    volatile std::sig_atomic_t alarmArmed = 0;
    bool installed = false;
};
HandlerState handlerState;

// Hands the signal on to the handler that was there before ours (SDL's), when it was a function.
void handOn(const struct sigaction& before, int signal, siginfo_t* info, void* context) noexcept {
    if (before.sa_flags & SA_SIGINFO) {
        if (before.sa_sigaction) before.sa_sigaction(signal, info, context);
        return;
    }
    if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) before.sa_handler(signal);
}

extern "C" void onQuitSignal(int signal, siginfo_t* info, void* context) noexcept {
    const int savedErrno = errno;
    for (std::size_t index = 0; index < QUIT_SIGNALS.size(); ++index) {
        if (QUIT_SIGNALS[index] == signal) handOn(handlerState.quitBefore[index], signal, info, context);
    }
    handlerState.received = signal;
    if (!handlerState.alarmArmed) {
        handlerState.alarmArmed = 1;
        alarm(GRACE_SECONDS);
    }
    errno = savedErrno;
}

extern "C" void onGraceOver(int) noexcept {
    _exit(128 + handlerState.received);
}

struct sigaction actionOf(void (*handler)(int, siginfo_t*, void*)) {
    struct sigaction action {};
    action.sa_sigaction = handler;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    return action;
}

void install() {
    handlerState.received = 0;
    handlerState.alarmArmed = 0;
    struct sigaction grace {};
    grace.sa_handler = onGraceOver;
    sigemptyset(&grace.sa_mask);
    sigaction(SIGALRM, &grace, &handlerState.alarmBefore);
    const struct sigaction quit = actionOf(onQuitSignal);
    for (std::size_t index = 0; index < QUIT_SIGNALS.size(); ++index)
        sigaction(QUIT_SIGNALS[index], &quit, &handlerState.quitBefore[index]);
    handlerState.installed = true;
}

// Puts back the handlers that were there before, SDL's among them, and cancels a pending alarm.
void uninstall() {
    for (std::size_t index = 0; index < QUIT_SIGNALS.size(); ++index)
        sigaction(QUIT_SIGNALS[index], &handlerState.quitBefore[index], nullptr);
    alarm(0);
    sigaction(SIGALRM, &handlerState.alarmBefore, nullptr);
    handlerState.installed = false;
}

}  // namespace

QuitSignals::QuitSignals() : opened_(SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) {
    if (handlerState.installed) return;
    install();
    installed_ = true;
}

QuitSignals::~QuitSignals() {
    if (installed_) uninstall();
    if (opened_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace core::app
