#include "kit/view/render/FullCoverage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace view::render {

namespace {

constexpr std::uint8_t FULL = 255;

std::uint64_t wordAt(const std::uint8_t* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Whether any byte of the word is zero.
bool holdsZeroByte(std::uint64_t word) {
    return ((word - 0x0101010101010101u) & ~word & 0x8080808080808080u) != 0;
}

// The first byte from `from` that is (or is not) full, eight at a time through long runs; `end` if none.
int firstFull(const std::uint8_t* row, int from, int end) {
    int x = from;
    while (x + 8 <= end && !holdsZeroByte(~wordAt(row + x))) x += 8;
    while (x < end && row[x] != FULL) ++x;
    return x;
}

int firstNotFull(const std::uint8_t* row, int from, int end) {
    int x = from;
    while (x + 8 <= end && ~wordAt(row + x) == 0) x += 8;
    while (x < end && row[x] == FULL) ++x;
    return x;
}

// The first byte that is not zero, eight at a time through empty stretches; `end` if none.
int firstCovered(const std::uint8_t* row, int end) {
    int x = 0;
    while (x + 8 <= end && wordAt(row + x) == 0) x += 8;
    while (x < end && row[x] == 0) ++x;
    return x;
}

// Past the last byte that is not zero, from the end back to `from`.
int pastLastCovered(const std::uint8_t* row, int from, int end) {
    int x = end;
    while (x - 8 >= from && wordAt(row + x - 8) == 0) x -= 8;
    while (x > from && row[x - 1] == 0) --x;
    return x;
}

}  // namespace

FullCoverage::FullCoverage(const PlacedPixels& coverage) : coverage_(coverage) {
    if (coverage_.plane.isEmpty() || coverage_.plane.channels != 1) {
        coverage_ = {};
        return;
    }
    rows_.resize(static_cast<std::size_t>(coverage_.plane.height));
}

const FullCoverage::Row& FullCoverage::row(int y) {
    Row& row = rows_[static_cast<std::size_t>(y)];
    if (row.read) return row;
    const int width = coverage_.plane.width;
    const std::uint8_t* bytes = coverage_.plane.row(y);
    const int left = coverage_.left;
    row.read = true;
    row.firstRun = runs_.size();
    const int begin = firstCovered(bytes, width);
    const int end = pastLastCovered(bytes, begin, width);
    row.coveredBegin = left + begin;
    row.coveredEnd = left + end;
    for (int x = firstFull(bytes, begin, end); x < end;) {
        const int runEnd = firstNotFull(bytes, x, end);
        runs_.push_back({left + x, left + runEnd});
        x = firstFull(bytes, runEnd, end);
    }
    row.endRun = runs_.size();
    return row;
}

bool FullCoverage::covers(const PixelRectangle& region) {
    if (isEmpty(region)) return true;
    const int rows = static_cast<int>(rows_.size());
    if (region.y < coverage_.top || region.y + region.height > coverage_.top + rows) return false;
    const int right = region.x + region.width;
    for (int y = region.y - coverage_.top; y < region.y - coverage_.top + region.height; ++y) {
        const Row& read = row(y);
        const auto begin = runs_.begin() + static_cast<std::ptrdiff_t>(read.firstRun);
        const auto end = runs_.begin() + static_cast<std::ptrdiff_t>(read.endRun);
        // The row's runs are apart and in order: only the last one starting at or before the region can hold it.
        const auto after = std::upper_bound(begin, end, region.x, [](int x, const Run& run) { return x < run.begin; });
        if (after == begin || std::prev(after)->end < right) return false;
    }
    return true;
}

PixelRectangle FullCoverage::coveredPart(const PixelRectangle& region) {
    const int top = std::max(region.y, coverage_.top);
    const int bottom = std::min(region.y + region.height, coverage_.top + static_cast<int>(rows_.size()));
    const int regionRight = region.x + region.width;
    int left = regionRight, right = region.x, first = bottom, last = top;
    for (int y = top; y < bottom; ++y) {
        const Row& read = row(y - coverage_.top);
        const int begin = std::max(read.coveredBegin, region.x);
        const int end = std::min(read.coveredEnd, regionRight);
        if (end <= begin) continue;
        left = std::min(left, begin);
        right = std::max(right, end);
        first = std::min(first, y);
        last = y + 1;
    }
    if (right <= left || last <= first) return {};
    return {left, first, right - left, last - first};
}

}  // namespace view::render
