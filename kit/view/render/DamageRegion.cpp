/*
 * Keeps damage as a short list of rectangles. add unites a new rectangle with any stored one close
 * to it, repeatedly. Past MAXIMUM_RECTANGLES, mergeClosestPair unites the pair that adds the least
 * area and feeds the result back through add, so merges can cascade.
 */
#include "kit/view/render/DamageRegion.h"

#include <limits>

namespace view::render {

namespace {

PixelRectangle grownBy(const PixelRectangle& rectangle, int distance) {
    return {rectangle.x - distance, rectangle.y - distance, rectangle.width + 2 * distance,
            rectangle.height + 2 * distance};
}

bool lieClose(const PixelRectangle& first, const PixelRectangle& second) {
    // A is grown by MERGE_DISTANCE on every side, so a rectangle at x 0 with width 10 reaches x 26
    // and catches one starting at x 20.
    return intersects(grownBy(first, DamageRegion::MERGE_DISTANCE), second);
}

}  // namespace

void DamageRegion::add(const PixelRectangle& rectangle) {
    // Empty rectangles are never stored.
    if (render::isEmpty(rectangle)) return;
    PixelRectangle merged = rectangle;
    // A merge grows the rectangle, which may bring it close to others already passed: start over.
    for (bool grew = true; grew;) {
        grew = false;
        for (auto it = rectangles_.begin(); it != rectangles_.end(); ++it) {
            if (!lieClose(*it, merged)) continue;
            merged = united(*it, merged);
            // Erasing invalidates the iterator, so the scan breaks and restarts with the grown
            // rectangle.
            rectangles_.erase(it);
            grew = true;
            break;
        }
    }
    rectangles_.push_back(merged);
    // add only finds the list at the limit or below, so one push leaves it at most one over.
    if (rectangles_.size() > MAXIMUM_RECTANGLES) mergeClosestPair();
}

void DamageRegion::mergeClosestPair() {
    std::size_t bestFirst = 0, bestSecond = 1;
    long long bestGrowth = std::numeric_limits<long long>::max();
    for (std::size_t first = 0; first < rectangles_.size(); ++first) {
        for (std::size_t second = first + 1; second < rectangles_.size(); ++second) {
            const long long growth = render::area(united(rectangles_[first], rectangles_[second])) -
                                     render::area(rectangles_[first]) - render::area(rectangles_[second]);
            // Ties keep the earlier pair.
            if (growth >= bestGrowth) continue;
            bestGrowth = growth;
            bestFirst = first;
            bestSecond = second;
        }
    }
    const PixelRectangle merged = united(rectangles_[bestFirst], rectangles_[bestSecond]);
    // The second index is the larger, so erasing it first leaves the first index valid.
    rectangles_.erase(rectangles_.begin() + static_cast<std::ptrdiff_t>(bestSecond));
    rectangles_.erase(rectangles_.begin() + static_cast<std::ptrdiff_t>(bestFirst));
    // The larger union may now lie close to other rectangles, so add merges them too.
    add(merged);
}

void DamageRegion::clipTo(int width, int height) {
    const PixelRectangle frame{0, 0, width, height};
    std::vector<PixelRectangle> clipped;
    for (const PixelRectangle& rectangle : rectangles_) {
        // Rectangles partly outside the frame are cut to it, and those wholly outside are dropped.
        const PixelRectangle inside = intersection(rectangle, frame);
        if (!render::isEmpty(inside)) clipped.push_back(inside);
    }
    rectangles_ = std::move(clipped);
}

long long DamageRegion::area() const {
    long long total = 0;
    for (const PixelRectangle& rectangle : rectangles_) total += render::area(rectangle);
    return total;
}

}  // namespace view::render
