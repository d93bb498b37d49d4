#pragma once

#include <cstdint>

#include "animation/AnimShapeCommandList.h"
#include "animation/DataNode.h"

namespace anim {

// The codes of the command stream; they are not the indices of AnimShapeCommand's alternatives.
enum class ShapeCommandCode : std::int32_t {
    BEGIN_BITMAP_FILL = 0,
    BEGIN_FILL = 1,
    BEGIN_GRADIENT_FILL = 2,
    LINE_STYLE_NONE = 3,
    CURVE_TO = 4,
    END_FILL = 5,
    LINE_STYLE = 6,
    LINE_TO = 7,
    MOVE_TO = 8,
};

// Reads a command stream of the library data (a shape's "commands", a glyph's outline): a flat array
// of codes, each followed by its elements. Coordinates are twentieths of a pixel in the data and
// pixels in the commands. A value that is not a numeric code (null, text, booleans, other numbers) is
// skipped; elements missing at the end read as null and the command is still built. A stream that
// is not an array reads as empty.
AnimShapeCommandList readShapeCommands(const DataNode& stream);

}  // namespace anim
