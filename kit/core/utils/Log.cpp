/*
 * Every call builds one line, "[" + class name + "] " + kind + message, and then does one of three
 * things with it: raises it as an Error, prints it with printLine, or writes it to standard error.
 * The verbose switch is read from the command line on each call.
 */
#include "kit/core/utils/Log.h"

#include <cstdio>
#include <string>

#include "kit/core/Error.h"
#include "kit/core/Trace.h"
#include "kit/core/system/System.h"

namespace core::utils {

namespace {
// The kind carries its own trailing space, and verbose passes an empty one. For example, ("a.B",
// "WARNING: ", "x") gives "[a.B] WARNING: x".
std::string tagged(std::string_view className, std::string_view kind, std::string_view message) {
    std::string text = "[";
    text += className;
    text += "] ";
    text += kind;
    text += message;
    return text;
}
}  // namespace

void Log::error(std::string_view className, std::string_view message) {
    throw Error(tagged(className, "ERROR: ", message));
}

void Log::warn(std::string_view className, std::string_view message) {
    printLine(tagged(className, "WARNING: ", message));
}

void Log::warnOnStandardError(std::string_view className, std::string_view message) {
    // The newline is appended here because fwrite writes the bytes exactly as given.
    const std::string line = tagged(className, "WARNING: ", message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void Log::verbose(std::string_view className, std::string_view text) {
    if (verboseEnabled()) printLine(tagged(className, "", text));
}

// Nothing is cached, so each call looks the arguments up again.
bool Log::verboseEnabled() {
    return system::System::hasArgument("-v") || system::System::hasArgument("-verbose");
}

}  // namespace core::utils
