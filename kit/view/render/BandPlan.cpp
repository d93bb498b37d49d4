/*
 * Cuts a frame's damage into horizontal bands and orders them for threads. Each damage rectangle
 * is split into rows by its share of the wanted band count. Each band is weighed by its area plus
 * what the recorded objects paint inside it, and the bands come back heaviest first.
 */
#include "kit/view/render/BandPlan.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace view::render {

namespace {

long long paintedInside(const DrawnObject& record, const PixelRectangle& band) {
    // A band that misses both the footprint and the own rectangle skips this record's whole
    // subtree.
    if (!intersects(record.footprint, band) && !intersects(record.own, band)) return 0;
    long long painted = area(intersection(record.own, band));
    for (const DrawnObject& child : record.children) painted += paintedInside(child, band);
    return painted;
}

void cutRectangle(const PixelRectangle& rectangle, int count, std::vector<PixelRectangle>& bands) {
    for (int band = 0; band < count; ++band) {
        // Integer division makes each bottom the next band's top, so the bands tile the rectangle
        // exactly; for example, height 10 in 3 gives 3, 3 and 4 rows.
        const int top = rectangle.y + rectangle.height * band / count;
        const int bottom = rectangle.y + rectangle.height * (band + 1) / count;
        bands.push_back({rectangle.x, top, rectangle.width, bottom - top});
    }
}

}  // namespace

std::vector<PixelRectangle> planBands(const std::vector<PixelRectangle>& damage, const BandCutting& cutting,
                                      const DrawnObject& drawn) {
    const long long damageArea =
        std::accumulate(damage.begin(), damage.end(), 0LL,
                        [](long long sum, const PixelRectangle& rectangle) { return sum + area(rectangle); });
    std::vector<PixelRectangle> bands;
    for (const PixelRectangle& rectangle : damage) {
        if (isEmpty(rectangle)) continue;
        const double share = double(area(rectangle)) / double(damageArea);
        // For example, with 8 bands, a rectangle holding half the damage area wants 4; at height
        // 10 with thinnestBand 4 it gets 10 / 4 = 2.
        const int wanted = std::max(1, static_cast<int>(std::lround(share * double(cutting.bands))));
        const int count = std::clamp(rectangle.height / std::max(cutting.thinnestBand, 1), 1, wanted);
        cutRectangle(rectangle, count, bands);
    }
    std::vector<long long> weights;
    weights.reserve(bands.size());
    for (const PixelRectangle& band : bands) weights.push_back(area(band) + paintedInside(drawn, band));
    std::vector<std::size_t> order(bands.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The stable sort keeps bands of equal weight in the order they were cut.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t first, std::size_t second) { return weights[first] > weights[second]; });
    std::vector<PixelRectangle> heaviestFirst;
    heaviestFirst.reserve(bands.size());
    for (const std::size_t index : order) heaviestFirst.push_back(bands[index]);
    return heaviestFirst;
}

}  // namespace view::render
