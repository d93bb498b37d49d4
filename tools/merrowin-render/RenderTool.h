#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "viewassets/AssetLibrary.h"

namespace view::display {
class MovieClip;
}

namespace render_tool {

inline constexpr int EXIT_WRITTEN = 0;
inline constexpr int EXIT_CANNOT_OPEN = 1;
inline constexpr int EXIT_USAGE = 2;

// The lines of --info: "frames: N", "frameRate: F", then "label: NAME FRAME" for each label.
std::vector<std::string> describeClip(const view::display::MovieClip& clip, view::utils::AssetLibrary& library);

// "frame-0012.png" for frame 12.
std::string frameFileName(int frame);

// The whole tool: arguments after the program name in, exit code out. Info lines go to `out`, errors
// and the usage line to `errors`.
int runTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors);

}  // namespace render_tool
