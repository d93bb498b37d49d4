#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace view::render {

// What a renderer may spend on layers. Work is counted in pixels: a layer's image once for making and
// compositing it, and once more for each filter applied to it.
struct LayerLimits {
    // Pixels of layer images open at once (nested layers are all open together): 256 MiB.
    std::int64_t openPixels = std::int64_t{1} << 26;
    // Pixels of layer work in one frame: this many frames' worth, and never less than `leastWork`.
    std::int64_t framesOfWork = 32;
    std::int64_t leastWork = std::int64_t{1} << 24;
};

// The layer work left in the frame being drawn.
class LayerBudget {
public:
    explicit LayerBudget(const LayerLimits& limits = {}) : limits_(limits) {}

    const LayerLimits& limits() const { return limits_; }
    void beginFrame(std::int64_t framePixels);
    // The work a frame may spend.
    std::int64_t work() const { return work_; }
    // Whether a layer of `pixels` with `filters` filters fits in what is left; counted when it does.
    bool spend(std::int64_t pixels, std::size_t filters);
    // The work of a layer of `pixels` with `filters` filters; none when it is past counting.
    static std::optional<std::int64_t> workOf(std::int64_t pixels, std::size_t filters);
    // Whether `work` fits in what is left; counted when it does.
    bool spendWork(std::int64_t work);

private:
    LayerLimits limits_;
    std::int64_t work_ = 0;
    std::int64_t spent_ = 0;
};

}  // namespace view::render
