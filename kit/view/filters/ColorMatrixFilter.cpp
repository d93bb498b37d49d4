/*
 * Builds a colour matrix from a list of values, keeping the identity when the list is empty.
 */
#include "kit/view/filters/ColorMatrixFilter.h"

#include <algorithm>

namespace view::filters {

ColorMatrixFilter::ColorMatrixFilter(const std::vector<double>& values) {
    if (values.empty()) return;
    matrix_.fill(0);
    std::copy_n(values.begin(), std::min(values.size(), matrix_.size()), matrix_.begin());
}

}  // namespace view::filters
