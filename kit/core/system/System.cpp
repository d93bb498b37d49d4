#include "kit/core/system/System.h"

#include <algorithm>

namespace core::system {

namespace {
std::vector<std::string>& commandLine() {
    static std::vector<std::string> arguments;
    return arguments;
}
}  // namespace

void System::setArguments(std::vector<std::string> arguments) { commandLine() = std::move(arguments); }

const std::vector<std::string>& System::arguments() { return commandLine(); }

bool System::hasArgument(std::string_view argument) {
    const auto& arguments = commandLine();
    return std::find(arguments.begin(), arguments.end(), argument) != arguments.end();
}

}  // namespace core::system
