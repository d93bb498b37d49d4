#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace view::text {

// Where the renderer put the characters of a field's shown lines, in the field's coordinates: plain
// numbers the field uses to place its caret from a click or an arrow key.
struct CaretStop {
    std::size_t offset = 0;  // byte offset in the displayed text
    double x = 0;
};

struct TextLineGeometry {
    double top = 0;
    double bottom = 0;
    std::vector<CaretStop> stops;  // left to right, one per caret position on the line
};

struct TextLayoutGeometry {
    std::uint64_t revision = 0;  // the field's revision it was laid out from
    std::vector<TextLineGeometry> lines;
};

}  // namespace view::text
