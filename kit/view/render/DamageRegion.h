#pragma once

#include <vector>

#include "kit/view/render/PixelRectangle.h"

namespace view::render {

// The part of a frame to draw again: a few disjoint rectangles of whole pixels. Rectangles that
// overlap or lie close are merged into their bounding box, and past a handful the two whose merge
// adds the least area are merged, so drawing and presenting stay a few clipped passes.
class DamageRegion {
public:
    static constexpr int MERGE_DISTANCE = 16;
    static constexpr std::size_t MAXIMUM_RECTANGLES = 6;

    void add(const PixelRectangle& rectangle);
    // Cuts every rectangle to the frame (0, 0)-(width, height).
    void clipTo(int width, int height);
    void clear() { rectangles_.clear(); }

    bool isEmpty() const { return rectangles_.empty(); }
    const std::vector<PixelRectangle>& rectangles() const { return rectangles_; }
    long long area() const;

private:
    void mergeClosestPair();

    std::vector<PixelRectangle> rectangles_;
};

}  // namespace view::render
