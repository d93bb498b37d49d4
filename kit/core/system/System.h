#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace core::system {

// The process's command line, kept once at start-up for the kit's options ("-v", "--window-...").
class System {
public:
    static void setArguments(std::vector<std::string> arguments);
    static const std::vector<std::string>& arguments();
    static bool hasArgument(std::string_view argument);
};

}  // namespace core::system
