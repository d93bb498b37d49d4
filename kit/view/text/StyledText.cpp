/*
 * Keeps text as one string plus a sorted list of runs. Each run is a half-open byte range [begin,
 * end) with a format, and the runs together cover the text without gaps. Each edit rebuilds the
 * list so that offsets after the edit shift with the text. mergeNeighbours then joins touching
 * runs of equal format.
 */
#include "kit/view/text/StyledText.h"

#include <algorithm>

namespace view::text {

void StyledText::append(std::string_view text, const TextFormat& format) {
    if (text.empty()) return;
    const std::size_t begin = text_.size();
    text_.append(text);
    // Appending in the last run's format lengthens that run instead of adding a new one.
    if (!runs_.empty() && runs_.back().format == format) {
        runs_.back().end = text_.size();
        return;
    }
    runs_.push_back({begin, text_.size(), format});
}

void StyledText::insert(std::size_t offset, std::string_view text, const TextFormat& format) {
    if (text.empty()) return;
    // An offset past the end inserts at the end.
    offset = std::min(offset, text_.size());
    text_.insert(offset, text);
    std::vector<TextRun> runs;
    runs.reserve(runs_.size() + 2);
    const std::size_t length = text.size();
    bool inserted = false;
    for (const TextRun& run : runs_) {
        if (run.end <= offset) {
            runs.push_back(run);
            continue;
        }
        // The first run ending after offset is split around the new text. Runs [0,5) and [5,9)
        // with 2 bytes inserted at 3 become [0,3), new [3,5), [5,7), [7,11). At a run boundary,
        // the new text goes before the later run.
        if (!inserted) {
            if (run.begin < offset) runs.push_back({run.begin, offset, run.format});
            runs.push_back({offset, offset + length, format});
            inserted = true;
            runs.push_back({std::max(run.begin, offset) + length, run.end + length, run.format});
            continue;
        }
        runs.push_back({run.begin + length, run.end + length, run.format});
    }
    // Inserting at the end, or into empty text, puts the new run last.
    if (!inserted) runs.push_back({offset, offset + length, format});
    runs_ = std::move(runs);
    mergeNeighbours();
}

void StyledText::erase(std::size_t begin, std::size_t end) {
    end = std::min(end, text_.size());
    if (begin >= end) return;
    text_.erase(begin, end - begin);
    const std::size_t length = end - begin;
    const auto shifted = [&](std::size_t offset) {
        // Offsets before the cut stay, offsets after it move back by its length, and offsets
        // inside it collapse to begin. A run wholly inside the cut ends with begin equal to end
        // and is dropped.
        if (offset <= begin) return offset;
        return offset >= end ? offset - length : begin;
    };
    std::vector<TextRun> runs;
    runs.reserve(runs_.size());
    for (const TextRun& run : runs_) {
        const TextRun moved{shifted(run.begin), shifted(run.end), run.format};
        if (moved.begin < moved.end) runs.push_back(moved);
    }
    runs_ = std::move(runs);
    mergeNeighbours();
}

const TextFormat& StyledText::formatAt(std::size_t offset, const TextFormat& fallback) const {
    if (runs_.empty()) return fallback;
    // upper_bound finds the first run starting after offset, and the run before it holds offset.
    // An offset at or past the end gets the last run's format.
    const auto run = std::ranges::upper_bound(runs_, offset, {}, &TextRun::begin);
    return run == runs_.begin() ? runs_.front().format : std::prev(run)->format;
}

void StyledText::mergeNeighbours() {
    std::vector<TextRun> merged;
    merged.reserve(runs_.size());
    for (const TextRun& run : runs_) {
        if (!merged.empty() && merged.back().format == run.format) {
            merged.back().end = run.end;
        } else {
            merged.push_back(run);
        }
    }
    runs_ = std::move(merged);
}

}  // namespace view::text
