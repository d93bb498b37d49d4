/*
 * Keeps process-wide state in function-local statics, built on first use so they are ready even
 * during static initialisation: the argument list that setArguments stores and the
 * name-to-function map of entry points. _parseArguments reads the stored list, so setArguments
 * must come before it.
 */
#include "kit/core/system/System.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "kit/core/app/Application.h"
#include "kit/core/system/WindowOptions.h"

namespace core::system {

namespace {
std::vector<std::string>& commandLine() {
    static std::vector<std::string> arguments;
    return arguments;
}

std::map<std::string, std::function<void()>>& entryPoints() {
    static std::map<std::string, std::function<void()>> functions;
    return functions;
}
}  // namespace

void System::setArguments(std::vector<std::string> arguments) {
    commandLine() = std::move(arguments);
}

const std::vector<std::string>& System::arguments() {
    return commandLine();
}

bool System::hasArgument(std::string_view argument) {
    const auto& arguments = commandLine();
    return std::find(arguments.begin(), arguments.end(), argument) != arguments.end();
}

void System::_registerEntryPoint(std::string name, std::function<void()> function) {
    // A second registration under the same name replaces the first.
    entryPoints()[std::move(name)] = std::move(function);
}

std::function<void()> System::entryPoint(const std::string& name) {
    const auto found = entryPoints().find(name);
    // Returns a copy, so the caller keeps the function even if the name is registered again later.
    return found == entryPoints().end() ? std::function<void()>() : found->second;
}

void System::_parseArguments(const RecordPtr& attributes) {
    applyWindowOptions(commandLine(), attributes);
}

void System::exit(int code) {
    if (auto* application = app::Application::current()) application->notifyExit(code);
    // A null stream flushes every open output stream, including whatever the exit listeners just
    // wrote; std::exit then runs atexit handlers and static destructors.
    std::fflush(nullptr);
    std::exit(code);
}

}  // namespace core::system
