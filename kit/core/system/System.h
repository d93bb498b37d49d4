#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/core/Value.h"

namespace core::system {

// The process's command line, kept once at start-up for the kit's options ("-v", "--window-..."),
// the program's registered entry point, and the orderly end of the process.
class System {
public:
    static void setArguments(std::vector<std::string> arguments);
    static const std::vector<std::string>& arguments();
    static bool hasArgument(std::string_view argument);

    // Keeps the program's entry function under a name.
    static void _registerEntryPoint(std::string name, std::function<void()> function);
    // The function registered under the name, or an empty one.
    static std::function<void()> entryPoint(const std::string& name);

    // Applies the command line's "--window-NAME=VALUE" options to a window-attribute record (see
    // applyWindowOptions).
    static void _parseArguments(const RecordPtr& attributes);

    // Notifies the current application's exit listeners, then ends the process with the code.
    [[noreturn]] static void exit(int code);
};

}  // namespace core::system
