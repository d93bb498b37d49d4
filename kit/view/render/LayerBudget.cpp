/*
 * Gives each frame a share of layer work from its pixel count and takes each layer's work from it;
 * beginFrame starts the share afresh.
 */
#include "kit/view/render/LayerBudget.h"

#include <algorithm>
#include <limits>

namespace view::render {

void LayerBudget::beginFrame(std::int64_t framePixels) {
    // A 1920 by 1080 frame gets 2,073,600 × 32 = 66,355,200 pixels of work, above the least of
    // 16,777,216.
    work_ = std::max(limits_.leastWork, framePixels * limits_.framesOfWork);
    spent_ = 0;
}

bool LayerBudget::spend(std::int64_t pixels, std::size_t filters) {
    const std::optional<std::int64_t> work = workOf(pixels, filters);
    return work && spendWork(*work);
}

std::optional<std::int64_t> LayerBudget::workOf(std::int64_t pixels, std::size_t filters) {
    const std::int64_t passes = static_cast<std::int64_t>(filters) + 1;
    if (pixels > std::numeric_limits<std::int64_t>::max() / passes) return std::nullopt;
    return pixels * passes;
}

bool LayerBudget::spendWork(std::int64_t work) {
    // Comparing with what is left, not spent_ + work, keeps the sum from overflowing.
    if (work > work_ - spent_) return false;
    spent_ += work;
    return true;
}

}  // namespace view::render
