#pragma once

#include <string_view>

namespace core {

// Writes one line to standard output and flushes it.
void printLine(std::string_view text);

// A trace line: "%s:%d: %s" (source path without extension, line, text) and a newline.
void trace(std::string_view file, int line, std::string_view text);

// A trace line without a position: "?? %s" and a newline.
void traceWithoutPosition(std::string_view text);

}  // namespace core
