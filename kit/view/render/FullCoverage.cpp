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

}  // namespace

FullCoverage::FullCoverage(const PlacedPixels& placed) : left_(placed.left), top_(placed.top) {
    const PixelPlane& coverage = placed.plane;
    if (coverage.isEmpty() || coverage.channels != 1) return;
    rowStarts_.reserve(static_cast<std::size_t>(coverage.height) + 1);
    for (int y = 0; y < coverage.height; ++y) {
        rowStarts_.push_back(runs_.size());
        const std::uint8_t* row = coverage.row(y);
        for (int x = firstFull(row, 0, coverage.width); x < coverage.width;) {
            const int end = firstNotFull(row, x, coverage.width);
            runs_.push_back({left_ + x, left_ + end});
            x = firstFull(row, end, coverage.width);
        }
    }
    rowStarts_.push_back(runs_.size());
}

bool FullCoverage::covers(const PixelRectangle& region) const {
    if (isEmpty(region)) return true;
    const int rows = static_cast<int>(rowStarts_.size()) - 1;
    if (region.y < top_ || region.y + region.height > top_ + rows) return false;
    const int right = region.x + region.width;
    for (int y = region.y - top_; y < region.y - top_ + region.height; ++y) {
        const auto begin = runs_.begin() + static_cast<std::ptrdiff_t>(rowStarts_[y]);
        const auto end = runs_.begin() + static_cast<std::ptrdiff_t>(rowStarts_[y + 1]);
        // The row's runs are apart and in order: only the last one starting at or before the region can hold it.
        const auto after = std::upper_bound(begin, end, region.x, [](int x, const Run& run) { return x < run.begin; });
        if (after == begin || std::prev(after)->end < right) return false;
    }
    return true;
}

}  // namespace view::render
