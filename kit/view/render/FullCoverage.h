#pragma once

#include <cstddef>
#include <vector>

#include "kit/view/render/PixelRectangle.h"
#include "kit/view/render/PlacedPixels.h"

namespace view::render {

// Where a mask's A8 coverage is full (255), kept as the runs of fully covered pixels in each row, so
// that whether a region lies wholly under full coverage takes a step per row of the region, however
// many objects ask about the same coverage.
class FullCoverage {
public:
    FullCoverage() = default;
    // A8 coverage placed over frame pixels; other pixels cover nothing.
    explicit FullCoverage(const PlacedPixels& coverage);

    // Whether every pixel of `region` (frame pixels) lies in the coverage and is fully covered; an
    // empty region is.
    bool covers(const PixelRectangle& region) const;

private:
    struct Run {
        int begin;  // frame columns; the end is not in the run
        int end;
    };
    int left_ = 0;
    int top_ = 0;
    // The runs of row y start at runs_[rowStarts_[y]] and end where those of the next row start.
    std::vector<std::size_t> rowStarts_;
    std::vector<Run> runs_;
};

}  // namespace view::render
