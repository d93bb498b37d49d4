/*
 * Turns stored filter arguments into kit filters. KitFilterMaker has one overload per alternative
 * and passes the stored fields to the matching kit constructor. toKitFilter visits the variant
 * with it, and makeKitFilters applies that to a whole list.
 */
#include "animation/FilterType.h"

namespace anim {

namespace {

std::uint32_t rgb(std::int32_t color) {
    // The cast keeps the bits and the mask drops the top byte. For example, -1 becomes 0xFFFFFF
    // and 0x7F336699 becomes 0x336699.
    return static_cast<std::uint32_t>(color) & 0xFFFFFFu;
}

struct KitFilterMaker {
    view::filters::BitmapFilter operator()(const FilterType::BlurFilter& filter) const {
        return view::filters::BlurFilter{filter.blurX, filter.blurY, filter.quality};
    }
    view::filters::BitmapFilter operator()(const FilterType::ColorMatrixFilter& filter) const {
        return filter.matrix ? view::filters::ColorMatrixFilter(*filter.matrix) : view::filters::ColorMatrixFilter();
    }
    view::filters::BitmapFilter operator()(const FilterType::DropShadowFilter& filter) const {
        // These are positional arguments, so their order must match the kit constructor's
        // parameter order.
        return view::filters::DropShadowFilter{filter.distance, filter.angle,    rgb(filter.color), filter.alpha,
                                               filter.blurX,    filter.blurY,    filter.strength,   filter.quality,
                                               filter.inner,    filter.knockout, filter.hideObject};
    }
    view::filters::BitmapFilter operator()(const FilterType::GlowFilter& filter) const {
        // The glow filter takes no distance or angle and no hideObject flag, unlike the drop
        // shadow.
        return view::filters::GlowFilter{rgb(filter.color), filter.alpha,   filter.blurX, filter.blurY,
                                         filter.strength,   filter.quality, filter.inner, filter.knockout};
    }
};

}  // namespace

view::filters::BitmapFilter FilterType::toKitFilter() const {
    return std::visit(KitFilterMaker{}, alternative_);
}

std::vector<view::filters::BitmapFilter> makeKitFilters(const std::vector<FilterType>& filters) {
    std::vector<view::filters::BitmapFilter> made;
    made.reserve(filters.size());
    // Each call builds fresh kit filters, so no two frames or children share one.
    for (const FilterType& filter : filters) made.push_back(filter.toKitFilter());
    return made;
}

}  // namespace anim
