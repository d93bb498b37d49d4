#pragma once

#include <optional>
#include <vector>

#include "animation/DataNode.h"
#include "kit/view/geom/ColorTransform.h"
#include "kit/view/geom/Matrix.h"

namespace anim {

// The matrix record of library data: a, b, c, d, tx, ty, already read as Float. a to d are taken as
// they stand; tx and ty are twentieths of a pixel, truncated to whole twentieths before the division.
// Elements past the end read 0, a and d included, so an empty record is the all-zero matrix.
// Null gives null.
std::optional<view::geom::Matrix> parseMatrix(const std::optional<std::vector<double>>& values);

// The colour-transform record of library data: the four multipliers, then the four offsets, each
// stored times 20 (a multiplier of 1 is 20, an offset of 255 is 5100). Missing elements, and every
// element of a value that is not an array, read 0. Null gives null.
std::optional<view::geom::ColorTransform> parseColorTransform(const DataNode& record);

}  // namespace anim
