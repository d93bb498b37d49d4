// The process: keeps the command line, runs the program under the last-resort handler, and ends with
// the main loop's exit code (ApplicationMain ends the process itself when the loop returns).

#include <cstdint>
#include <string>
#include <vector>

#include "kit/core/system/LastResort.h"
#include "kit/core/system/System.h"
#include "startup/ApplicationMain.h"

// Ask the graphics drivers of hybrid systems for the high-performance adapter.
extern "C" {
__attribute__((visibility("default"))) std::uint32_t NvOptimusEnablement = 1;
__attribute__((visibility("default"))) std::uint32_t AmdPowerXpressRequestHighPerformance = 1;
}

int main(int argc, char** argv) {
    core::system::System::setArguments(std::vector<std::string>(argv, argv + argc));
    const int exitCode = core::system::runGuarded([]() -> int { ApplicationMain::main(); });
    core::system::System::exit(exitCode);
}
