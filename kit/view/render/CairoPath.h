#pragma once

#include <cairo.h>

#include "kit/view/display/GraphicsDrawing.h"

namespace view::render {

// Open leaves sub-paths as drawn; WhereEndsMeet closes a sub-path that ends on its start, so a stroke
// joins there instead of ending in two caps.
enum class OutlineClosing { Open, WhereEndsMeet };

// Adds an outline to the context's current path, quadratic curves raised to cubic ones.
void appendOutline(cairo_t* context, const display::PathOutline& outline, OutlineClosing closing);

}  // namespace view::render
