/*
 * Caches a frame's mask coverage images in a vector kept oldest first, along with a running pixel
 * count. store drops any entry with the same key, appends the new one, and evicts from the front
 * until the count fits the budget. find hands out a fresh reference to a matching coverage.
 * coversFully and coveredPart go through entryOf, which builds the FullCoverage row summary the
 * first time a key is queried.
 */
#include "kit/view/render/MaskCoverages.h"

#include <algorithm>

namespace view::render {

namespace {

// Equal edges count as spanning, so a coverage stored over exactly the asked region is found.
bool spans(const geom::Rectangle& area, const geom::Rectangle& region) {
    return area.left() <= region.left() && area.top() <= region.top() && area.right() >= region.right() &&
           area.bottom() >= region.bottom();
}

// Both sides are taken to 64 bits before multiplying, so two large sides cannot overflow the
// product that feeds the budget.
std::int64_t pixelsOf(const geom::Rectangle& area) {
    return static_cast<std::int64_t>(area.width) * static_cast<std::int64_t>(area.height);
}

}  // namespace

SurfaceHandle MaskCoverages::find(const Key& key, const geom::Rectangle& region) {
    const auto found = std::ranges::find_if(
        entries_, [&](const Entry& entry) { return entry.key == key && spans(entry.area, region); });
    if (found == entries_.end()) return nullptr;
    // The reference count is raised before wrapping, so the caller's handle and the cache each own
    // one.
    return SurfaceHandle{cairo_surface_reference(found->coverage.get())};
}

MaskCoverages::Entry* MaskCoverages::entryOf(const Key& key) {
    const auto found = std::ranges::find(entries_, key, &Entry::key);
    if (found == entries_.end()) return nullptr;
    // The summary is scanned only on the first query and then kept with the entry; storing the key
    // again drops it with the old entry.
    if (!found->full) found->full = FullCoverage(placedPixels(found->coverage.get()));
    return &*found;
}

bool MaskCoverages::coversFully(const Key& key, const PixelRectangle& region) {
    Entry* entry = entryOf(key);
    // An unknown key answers false; the summary is dereferenced only after entryOf has filled it.
    return entry && entry->full->covers(region);
}

PixelRectangle MaskCoverages::coveredPart(const Key& key, const PixelRectangle& region) {
    Entry* entry = entryOf(key);
    return entry ? entry->full->coveredPart(region) : region;
}

void MaskCoverages::store(const Key& key, const geom::Rectangle& area, cairo_surface_t* coverage) {
    // A mask drawn again over another area replaces its earlier coverage.
    std::erase_if(entries_, [&](const Entry& entry) {
        if (!(entry.key == key)) return false;
        pixels_ -= pixelsOf(entry.area);
        return true;
    });
    entries_.push_back({key, area, SurfaceHandle{cairo_surface_reference(coverage)}, std::nullopt});
    pixels_ += pixelsOf(area);
    // Eviction stops at one entry, so a single coverage over the budget is still kept. With the
    // budget of 33554432 pixels, two 4096 by 4096 coverages (16777216 each) fit, and a third
    // evicts the oldest.
    while (pixels_ > PIXEL_BUDGET && entries_.size() > 1) {
        pixels_ -= pixelsOf(entries_.front().area);
        entries_.erase(entries_.begin());
    }
}

void MaskCoverages::clear() {
    entries_.clear();
    pixels_ = 0;
}

}  // namespace view::render
