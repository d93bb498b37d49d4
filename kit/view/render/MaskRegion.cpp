/*
 * Derives the frame rectangles that masking draws over from a MaskSetup. The masked region cuts
 * the visible area by both the mask and content bounds, while the coverage region cuts it by the
 * mask bounds alone when setup.mask is set. The content image region grows a region by any
 * gradient or picture draws that reach it. Results are snapped outward to whole pixels by
 * wholePixelsAround.
 */
#include "kit/view/render/MaskRegion.h"

#include <algorithm>
#include <cmath>

#include "kit/view/render/FilterGeometry.h"

namespace view::render {

namespace {

// A missing second rectangle means no limit, so the first comes back unchanged; rectangles that do
// not overlap, or only touch, give an empty one.
geom::Rectangle intersection(const geom::Rectangle& first, const std::optional<geom::Rectangle>& second) {
    if (!second) return first;
    const double left = std::max(first.left(), second->left());
    const double top = std::max(first.top(), second->top());
    const double right = std::min(first.right(), second->right());
    const double bottom = std::min(first.bottom(), second->bottom());
    // Written as a negation so that NaN edges also give an empty rectangle.
    if (!(right > left && bottom > top)) return {};
    return {left, top, right - left, bottom - top};
}


// The whole pixels of the content's gradient and picture draws that are drawn, when they reach the
// region; empty when they do not.
geom::Rectangle patternsReachingRegion(const MaskSetup& setup, const geom::Rectangle& region,
                                       const geom::Rectangle& drawn) {
    const geom::Rectangle patterns = intersection(drawn, setup.patternBounds);
    // Pattern draws that miss the region add nothing, so callers get the region back unchanged.
    if (intersection(region, patterns).isEmpty()) return {};
    return wholePixelsAround(patterns);
}

}  // namespace

geom::Rectangle contentImageRegion(const MaskSetup& setup, const geom::Rectangle& region,
                                   const geom::Rectangle& visible, const geom::Rectangle& drawn) {
    if (region.isEmpty()) return {};
    geom::Rectangle image = region.united(patternsReachingRegion(setup, region, drawn));
    if (setup.placement == ContentPlacement::AtVisibleOrigin) {
        // Right and bottom edges are kept while the corner moves to the visible one: with visible
        // at (10, 20), an image (40, 50, 30, 30) becomes (10, 20, 60, 60).
        image = {visible.x, visible.y, image.right() - visible.x, image.bottom() - visible.y};
    }
    return image;
}

bool patternsStayInRegion(const MaskSetup& setup, const geom::Rectangle& region, const geom::Rectangle& drawn) {
    // True exactly when the union adds nothing, which includes the case where no pattern draw
    // reaches the region.
    return region.united(patternsReachingRegion(setup, region, drawn)) == region;
}

geom::Rectangle maskedRegion(const MaskSetup& setup, const geom::Rectangle& visible) {
    return wholePixelsAround(intersection(intersection(visible, setup.maskBounds), setup.contentBounds));
}

geom::Rectangle coverageRegion(const MaskSetup& setup, const geom::Rectangle& visible) {
    // Without setup.mask, the coverage is cut like the masked region, to where the content can
    // show.
    if (!setup.mask) return maskedRegion(setup, visible);
    return wholePixelsAround(intersection(visible, setup.maskBounds));
}

}  // namespace view::render
