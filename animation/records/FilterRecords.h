#pragma once

#include <optional>
#include <vector>

#include "animation/FilterType.h"
#include "animation/DataNode.h"

namespace anim {

// Reads the filter list of a frame-object record: an array of entries, each an array of a code (a
// number equal to 0 to 3) and the filter's arguments by position. Entries that are not arrays, empty
// entries and entries of other codes are dropped without a gap; missing or unconvertible arguments
// read 0 (false). The arguments convert strictly: only numbers and booleans count, so a text reads
// 0. A value that is not an array gives null; an empty array gives an empty list.
std::optional<std::vector<FilterType>> readFilterList(const DataNode& filters);

}  // namespace anim
