/*
 * Turns filter parameters into values the painter can use without further checks, and works out
 * how many frame pixels an offscreen layer needs around its content. Drop shadow and glow share
 * one normalising path, shadowOf, so both clamp and convert alike. The margins of one filter come
 * from its blur reach plus any shadow offset; a list's margins add up through spreadFurther, and
 * layerRegion grows content by them, cuts it to the reachable area and rounds out to whole pixels.
 */
#include "kit/view/render/FilterGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace view::render {

namespace {

// The farthest a shadow is cast, in stage pixels: far enough for any drawing, near enough to keep the
// offscreen pixels it needs bounded.
constexpr double MAXIMUM_DISTANCE = 1000;
// Strength multiplies shadow coverage in the painter, so at 255 any nonzero coverage becomes full.
constexpr double MAXIMUM_STRENGTH = 255;
// The farthest a chain of filters spreads, in frame pixels, so that a long list of large filters still
// draws through an offscreen image of bounded size.
constexpr int MAXIMUM_MARGIN = 1024;

// NaN and both infinities all give the fallback.
double finiteOr(double value, double fallback) {
    return std::isfinite(value) ? value : fallback;
}

// Unlike finiteOr, infinities clamp to the range's ends: an infinite distance becomes 1000, a NaN
// one 0.
double clampedOrZero(double value, double lowest, double highest) {
    return std::isnan(value) ? 0 : std::clamp(value, lowest, highest);
}

struct ShadowValues {
    std::uint32_t color;
    double alpha;
    double blurX;
    double blurY;
    double strength;
    int quality;
    double distance;
    double angleDegrees;
};

ShadowSetup shadowOf(const ShadowValues& values, const FilterSpace& space) {
    ShadowSetup setup;
    // Only the three colour channels are kept; any top byte is dropped, since opacity comes from
    // alpha.
    setup.color = values.color & 0xFFFFFF;
    setup.alpha = clampedOrZero(values.alpha, 0, 1);
    setup.horizontal = boxBlur(values.blurX, values.quality, space.scaleX());
    setup.vertical = boxBlur(values.blurY, values.quality, space.scaleY());
    setup.strength = clampedOrZero(values.strength, 0, MAXIMUM_STRENGTH);
    const double distance = clampedOrZero(values.distance, -MAXIMUM_DISTANCE, MAXIMUM_DISTANCE);
    const double radians = finiteOr(values.angleDegrees, 0) * std::numbers::pi / 180;
    // The offset is taken in stage pixels and mapped by the stage matrix into frame pixels:
    // distance 4 at angle 90 gives about (0, 4), and (0, 8) on a stage scaled by 2.
    const geom::Point offset =
        space.stage.deltaTransformPoint({distance * std::cos(radians), distance * std::sin(radians)});
    // An infinite or NaN stage matrix would otherwise carry a non-finite offset into the margins
    // and the painter.
    setup.offsetX = finiteOr(offset.x, 0);
    setup.offsetY = finiteOr(offset.y, 0);
    return setup;
}

}  // namespace

double FilterSpace::scaleX() const {
    // The length of the matrix's first column, so a rotation does not change the scale: a 90
    // degree turn at scale 2 has (a, b) = (0, 2), giving 2.
    return finiteOr(std::hypot(stage.a, stage.b), 0);
}

double FilterSpace::scaleY() const {
    return finiteOr(std::hypot(stage.c, stage.d), 0);
}

ShadowSetup shadowSetup(const filters::DropShadowFilter& filter, const FilterSpace& space) {
    ShadowSetup setup = shadowOf({filter.color, filter.alpha, filter.blurX, filter.blurY, filter.strength,
                                  filter.quality, filter.distance, filter.angle},
                                 space);
    setup.inner = filter.inner;
    setup.knockout = filter.knockout;
    setup.hideObject = filter.hideObject;
    return setup;
}

ShadowSetup shadowSetup(const filters::GlowFilter& filter, const FilterSpace& space) {
    // A glow has no distance or angle, so its offset is zero, and hideObject stays false.
    ShadowSetup setup = shadowOf(
        {filter.color, filter.alpha, filter.blurX, filter.blurY, filter.strength, filter.quality, 0, 0}, space);
    setup.inner = filter.inner;
    setup.knockout = filter.knockout;
    return setup;
}

BoxBlur horizontalBlur(const filters::BlurFilter& filter, const FilterSpace& space) {
    return boxBlur(filter.blurX, filter.quality, space.scaleX());
}

BoxBlur verticalBlur(const filters::BlurFilter& filter, const FilterSpace& space) {
    return boxBlur(filter.blurY, filter.quality, space.scaleY());
}

FilterMargins filterMargins(const filters::BitmapFilter& filter, const FilterSpace& space) {
    const auto symmetric = [](int horizontal, int vertical) {
        return FilterMargins{horizontal, vertical, horizontal, vertical};
    };
    if (const auto* blur = std::get_if<filters::BlurFilter>(&filter)) {
        return symmetric(horizontalBlur(*blur, space).reach(), verticalBlur(*blur, space).reach());
    }
    // A colour matrix changes each pixel by itself, so it spreads nothing.
    if (std::holds_alternative<filters::ColorMatrixFilter>(filter)) return {};
    // A shadow reads the object's pixels up to its offset away, inner ones too (the light comes from
    // outside the object); the result stays within the blur's reach of the offset object.
    const ShadowSetup setup = std::holds_alternative<filters::GlowFilter>(filter)
                                  ? shadowSetup(std::get<filters::GlowFilter>(filter), space)
                                  : shadowSetup(std::get<filters::DropShadowFilter>(filter), space);
    // The offset counts on both sides, since inner shadows read outward as well: blur reach 3 with
    // offsetX 4.2 gives 3 + 5 = 8 left and right.
    return symmetric(setup.horizontal.reach() + static_cast<int>(std::ceil(std::abs(setup.offsetX))),
                     setup.vertical.reach() + static_cast<int>(std::ceil(std::abs(setup.offsetY))));
}

std::span<const filters::BitmapFilter> appliedFilters(std::span<const filters::BitmapFilter> filters) {
    return filters.first(std::min(filters.size(), MOST_FILTERS_APPLIED));
}

FilterMargins filterMargins(std::span<const filters::BitmapFilter> filters, const FilterSpace& space) {
    FilterMargins total;
    // Filters past the first MOST_FILTERS_APPLIED add no margin.
    for (const filters::BitmapFilter& filter : appliedFilters(filters))
        total = spreadFurther(total, filterMargins(filter, space));
    return total;
}

FilterMargins spreadFurther(const FilterMargins& first, const FilterMargins& second) {
    // Each side is capped on its own, so a sum that would pass 1024 stays at 1024.
    return {std::min(first.left + second.left, MAXIMUM_MARGIN), std::min(first.top + second.top, MAXIMUM_MARGIN),
            std::min(first.right + second.right, MAXIMUM_MARGIN),
            std::min(first.bottom + second.bottom, MAXIMUM_MARGIN)};
}

geom::Rectangle grown(const geom::Rectangle& rectangle, const FilterMargins& margins) {
    // An empty rectangle is not grown, so margins never make something out of nothing.
    if (rectangle.isEmpty()) return rectangle;
    return {rectangle.x - margins.left, rectangle.y - margins.top, rectangle.width + margins.left + margins.right,
            rectangle.height + margins.top + margins.bottom};
}

namespace {

bool isFinite(const geom::Rectangle& rectangle) {
    return std::isfinite(rectangle.x) && std::isfinite(rectangle.y) && std::isfinite(rectangle.width) &&
           std::isfinite(rectangle.height);
}

}  // namespace

geom::Rectangle wholePixelsAround(const geom::Rectangle& rectangle) {
    // With x 1.5 and width 2, left is 1 and right ceil(3.5) = 4, giving width 3.
    if (rectangle.isEmpty()) return {};
    const double left = std::floor(rectangle.left());
    const double top = std::floor(rectangle.top());
    return {left, top, std::ceil(rectangle.right()) - left, std::ceil(rectangle.bottom()) - top};
}

geom::Rectangle layerRegion(const std::optional<geom::Rectangle>& content, const geom::Rectangle& visible,
                            const FilterMargins& margins) {
    const geom::Rectangle reachable = grown(visible, margins);
    // Unknown or non-finite content is taken to fill everything that could reach the visible part.
    if (!content || !isFinite(*content)) return wholePixelsAround(reachable);
    // Empty content needs no pixels, however large the margins or the visible area.
    if (content->isEmpty()) return {};
    return wholePixelsAround(grown(*content, margins).intersected(reachable));
}

}  // namespace view::render
