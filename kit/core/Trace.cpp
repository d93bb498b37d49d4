#include "kit/core/Trace.h"

#include <cstdio>
#include <string>

namespace core {

void printLine(std::string_view text) {
    // The newline joins the text so that the line goes out in one write, then is flushed.
    std::string line(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

void trace(std::string_view file, int line, std::string_view text) {
    printLine(std::string(file) + ":" + std::to_string(line) + ": " + std::string(text));
}

void traceWithoutPosition(std::string_view text) { printLine("?? " + std::string(text)); }

}  // namespace core
