#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace render_tool {

// What one run of merrowin-render is asked to do.
struct RenderOptions {
    std::string bundlePath;
    std::string outputDirectory;
    // Frame numbers (from 1) in the order given; ignored when allFrames is set.
    std::vector<int> frames{1};
    bool allFrames = false;
    int width = 800;
    int height = 600;
    double scale = 1;
    bool info = false;
};

// Arguments that do not form a valid command line; the text says which.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* USAGE =
    "usage: merrowin-render BUNDLE.zip OUTDIR [--frames LIST] [--size WxH] [--scale S] [--info]";

// Reads the arguments after the program name; raises UsageError for anything it cannot use.
RenderOptions parseArguments(const std::vector<std::string>& arguments);

}  // namespace render_tool
