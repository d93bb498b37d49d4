/*
 * Integer rectangle helpers over frame pixels: intersection, union, overlap test and area. Each
 * one treats a zero or negative width or height as empty, and edges are compared as half-open
 * spans.
 */
#pragma once

#include <algorithm>

#include "kit/core/graphics/Rectangle.h"

namespace view::render {

// A rectangle of whole frame pixels.
using PixelRectangle = core::graphics::Rectangle;

inline bool isEmpty(const PixelRectangle& rectangle) {
    return rectangle.width <= 0 || rectangle.height <= 0;
}

inline PixelRectangle intersection(const PixelRectangle& first, const PixelRectangle& second) {
    const int left = std::max(first.x, second.x);
    const int top = std::max(first.y, second.y);
    // Right and bottom are exclusive edges, so {0,0,10,10} and {10,0,5,5} give right = left = 10,
    // which counts as no overlap.
    const int right = std::min(first.x + first.width, second.x + second.width);
    const int bottom = std::min(first.y + first.height, second.y + second.height);
    // Disjoint inputs never produce a rectangle with negative size.
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

// Built on intersection, so rectangles that only share an edge do not intersect.
inline bool intersects(const PixelRectangle& first, const PixelRectangle& second) {
    return !isEmpty(intersection(first, second));
}

// The smallest rectangle holding both; an empty one adds nothing.
inline PixelRectangle united(const PixelRectangle& first, const PixelRectangle& second) {
    if (isEmpty(first)) return second;
    if (isEmpty(second)) return first;
    const int left = std::min(first.x, second.x);
    const int top = std::min(first.y, second.y);
    const int right = std::max(first.x + first.width, second.x + second.width);
    const int bottom = std::max(first.y + first.height, second.y + second.height);
    return {left, top, right - left, bottom - top};
}

inline long long area(const PixelRectangle& rectangle) {
    // The product is taken in long long, so 50000 × 50000 does not overflow int.
    return isEmpty(rectangle) ? 0 : static_cast<long long>(rectangle.width) * rectangle.height;
}

}  // namespace view::render
