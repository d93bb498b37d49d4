#pragma once

#include <functional>
#include <string>

namespace core::system {

// Runs the program's body and returns its exit code. An error that escapes it (or ends the process
// through std::terminate, as one thrown on another thread does) goes to the last-resort handler.
int runGuarded(const std::function<int()>& body);

// The last-resort handler: writes the error's text to standard error, shows it in a modal message box
// captioned "Error" where a display is available, and ends the process with exit code -1. While the box
// shows, SIGINT and SIGTERM end the process, the box's own process with it, with 128 + the signal.
[[noreturn]] void endWithError(const std::string& text);

// The text of the exception in flight: an Error's text, a standard exception's message, or "null".
std::string currentErrorText();

// Whether a message box can be shown: the video driver in use (or the one SDL would pick) is a real
// display, not the dummy or offscreen driver, and an X11 or Wayland display is named.
bool displayAvailable();

}  // namespace core::system
