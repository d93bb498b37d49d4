#pragma once

#include <optional>
#include <string>

namespace anim {

// The path of a file inside the showing's folder (the folder the player runs in), written without
// `.` and `..` steps; none for an absolute path or one whose `..` steps climb out of the folder.
// Paths are judged as written: a link inside the folder is not followed.
std::optional<std::string> pathInsideShowingFolder(const std::string& path);

}  // namespace anim
