#include "kit/view/render/LayerBudget.h"

#include <algorithm>
#include <limits>

namespace view::render {

void LayerBudget::beginFrame(std::int64_t framePixels) {
    work_ = std::max(limits_.leastWork, framePixels * limits_.framesOfWork);
    spent_ = 0;
}

bool LayerBudget::spend(std::int64_t pixels, std::size_t filters) {
    const std::int64_t passes = static_cast<std::int64_t>(filters) + 1;
    if (pixels > (std::numeric_limits<std::int64_t>::max() - spent_) / passes) return false;
    const std::int64_t cost = pixels * passes;
    if (spent_ + cost > work_) return false;
    spent_ += cost;
    return true;
}

}  // namespace view::render
