#pragma once

namespace core::app {

// While it lasts, SDL's event system is open, so its own handlers turn SIGINT and SIGTERM into its
// quit event, with or without a window. SDL counts the openings, so a window's video system keeps the
// events open on its own.
//
// A loop stuck in a long frame never sees that event, so a handler of ours runs before SDL's and
// arms a one-second alarm; when the alarm goes off before the loop has ended (and this object with
// it), the process ends at once with status 128 + the signal's number. The handlers only call SDL's,
// `alarm` and `_exit`, all safe inside a signal handler.
class QuitSignals {
public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    bool opened_;
    // Whether this object put the handlers in (an inner one, while another lasts, leaves them be).
    bool installed_ = false;
};

}  // namespace core::app
