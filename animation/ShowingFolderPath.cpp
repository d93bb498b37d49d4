/*
 * Checks a path lexically. Absolute paths are refused; others are normalized and refused when they
 * start with `..`.
 */
#include "animation/ShowingFolderPath.h"

#include <filesystem>

namespace anim {

std::optional<std::string> pathInsideShowingFolder(const std::string& path) {
    const std::filesystem::path written(path);
    if (written.has_root_path()) return std::nullopt;
    const std::filesystem::path normal = written.lexically_normal();
    // "a/../../b" normalizes to "../b" and is refused, while "a/./b/.." gives "a/".
    if (!normal.empty() && *normal.begin() == "..") return std::nullopt;
    return normal.string();
}

}  // namespace anim
