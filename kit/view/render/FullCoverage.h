#pragma once

#include <cstddef>
#include <vector>

#include "kit/view/render/PixelRectangle.h"
#include "kit/view/render/PlacedPixels.h"

namespace view::render {

// Where a mask's A8 coverage is full (255), kept as the runs of fully covered pixels in each row, and
// where it is anything but empty, kept as the columns from its first to its last covered pixel in each
// row. A row is read the first time a region over it is asked about, so that many objects asking about
// the same coverage read each of its rows once and those asking about a small part read only that part.
// The coverage's pixels must outlive it.
class FullCoverage {
public:
    FullCoverage() = default;
    // A8 coverage placed over frame pixels; other pixels cover nothing.
    explicit FullCoverage(const PlacedPixels& coverage);

    // Whether every pixel of `region` (frame pixels) lies in the coverage and is fully covered; an
    // empty region is.
    bool covers(const PixelRectangle& region);
    // The smallest rectangle within `region` that holds every pixel of it the coverage covers at all:
    // outside it the coverage is empty. Empty when the coverage covers nothing of the region.
    PixelRectangle coveredPart(const PixelRectangle& region);

private:
    struct Run {
        int begin;  // frame columns; the end is not in the run
        int end;
    };
    struct Row {
        bool read = false;
        int coveredBegin = 0;  // frame columns of the first and past the last covered pixel
        int coveredEnd = 0;
        std::size_t firstRun = 0;  // the row's runs of full coverage in runs_
        std::size_t endRun = 0;
    };
    const Row& row(int y);

    PlacedPixels coverage_;
    std::vector<Row> rows_;
    std::vector<Run> runs_;
};

}  // namespace view::render
