#pragma once

namespace core::graphics {

// A rectangle of whole pixels; a width or height of 0 or less makes it empty.
struct Rectangle {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const Rectangle&, const Rectangle&) = default;
};

}  // namespace core::graphics
