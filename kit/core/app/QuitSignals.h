#pragma once

namespace core::app {

// While it lasts, SDL's event system is open, so its own handlers turn SIGINT and SIGTERM into its
// quit event (nothing else runs inside the handler), with or without a window. SDL counts the
// openings, so a window's video system keeps the events open on its own.
class QuitSignals {
public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    bool opened_;
};

}  // namespace core::app
