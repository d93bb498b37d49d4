#pragma once

#include <string_view>

namespace core::utils {

// The kit's log. Errors raise; warnings and verbose lines go to standard output.
class Log {
public:
    // Raises an error whose text is "[" + className + "] ERROR: " + message.
    [[noreturn]] static void error(std::string_view className, std::string_view message);
    // Prints "[" + className + "] WARNING: " + message.
    static void warn(std::string_view className, std::string_view message);
    // The same line on standard error, for warnings that must leave standard output as it is.
    static void warnOnStandardError(std::string_view className, std::string_view message);
    // Prints "[" + className + "] " + text, only when the command line holds "-v" or "-verbose".
    static void verbose(std::string_view className, std::string_view text);
    static bool verboseEnabled();
};

}  // namespace core::utils
