#pragma once

namespace core::graphics {

// A pixel position.
struct Point {
    int x = 0;
    int y = 0;

    friend bool operator==(const Point&, const Point&) = default;
};

}  // namespace core::graphics
