#pragma once

#include <cairo.h>

#include <filesystem>
#include <set>
#include <string>

namespace view::render::testing {

// Compares a rendered frame with `folder`/expected.png within `tolerance` per channel (0..255). A
// missing or different expected image fails the test and leaves actual.png (and difference.png) in
// the folder for a reviewer to look at and lock.
void expectMatchesExpectedImage(cairo_surface_t* rendered, const std::filesystem::path& folder, int tolerance);

// Every folder below `root` belongs to one of the named cases, so no expected image is left over
// from a case that is gone. A missing `root` fails: the cases' images are missing with it.
void expectEveryFolderHasACase(const std::filesystem::path& root, const std::set<std::string>& caseNames);

}  // namespace view::render::testing
