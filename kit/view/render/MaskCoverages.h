#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "kit/view/geom/Matrix.h"
#include "kit/view/geom/Rectangle.h"
#include "kit/view/render/CairoHandles.h"
#include "kit/view/render/FullCoverage.h"

namespace view::render {

// The mask coverages drawn in one frame, so that a mask clipping many objects is drawn once. A coverage
// is found by the mask's identity and its concatenated matrix, and only when it spans the region asked
// for. Whether a coverage is full over a region, and where in a region it covers anything, are answered
// from what each row of the coverage holds, found once. The oldest coverages are let go once they hold
// more than a budget of pixels; one that is in use stays alive through the reference its user holds.
class MaskCoverages {
public:
    struct Key {
        const void* mask = nullptr;
        geom::Matrix matrix;
        friend bool operator==(const Key&, const Key&) = default;
    };

    // A new reference to a coverage of the mask spanning `region`; null when there is none.
    SurfaceHandle find(const Key& key, const geom::Rectangle& region);
    // Whether the mask's coverage spans `region` and is full all over it: where a row of a coverage is
    // full is found once, the first time it is asked about.
    bool coversFully(const Key& key, const PixelRectangle& region);
    // The part of `region` where the mask's coverage covers anything (see FullCoverage::coveredPart);
    // all of the region when the mask has no coverage here.
    PixelRectangle coveredPart(const Key& key, const PixelRectangle& region);
    // Keeps a reference to an A8 coverage image placed over `area` by its device offset.
    void store(const Key& key, const geom::Rectangle& area, cairo_surface_t* coverage);
    // Forgets every coverage: a new frame may draw its masks differently.
    void clear();

    static constexpr std::int64_t PIXEL_BUDGET = 32 * 1024 * 1024;

private:
    struct Entry {
        Key key;
        geom::Rectangle area;
        SurfaceHandle coverage;
        std::optional<FullCoverage> full;
    };
    Entry* entryOf(const Key& key);
    std::vector<Entry> entries_;  // oldest first
    std::int64_t pixels_ = 0;
};

}  // namespace view::render
