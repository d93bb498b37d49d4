#pragma once

#include <cairo.h>

#include <filesystem>

namespace view::render::testing {

// Compares a rendered frame with expected.png in the folder. A missing or different expected image
// fails and leaves actual.png (and difference.png) in the folder for a reviewer to look at and lock.
void expectMatchesReference(cairo_surface_t* frame, const std::filesystem::path& folder, int tolerance);

}  // namespace view::render::testing
