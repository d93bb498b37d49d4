#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "kit/view/filters/BitmapFilter.h"
#include "kit/view/geom/Matrix.h"
#include "kit/view/geom/Rectangle.h"
#include "kit/view/render/Blur.h"

namespace view::render {

// Filter sizes and distances are stage pixels: the stage's scale (root to frame) applies to them, the
// filtered object's own scale does not.
struct FilterSpace {
    geom::Matrix stage;  // its linear part maps stage pixels to frame pixels
    double scaleX() const;
    double scaleY() const;
};

// How far a filter spreads an object's pixels, in whole frame pixels on each side.
struct FilterMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const FilterMargins&, const FilterMargins&) = default;
};

// A drop shadow or glow with every value made safe: colour channels 0..255, alpha 0..1, strength
// 0..255, the offset in frame pixels. NaN counts as 0.
struct ShadowSetup {
    std::uint32_t color = 0;
    double alpha = 0;
    BoxBlur horizontal;
    BoxBlur vertical;
    double strength = 0;
    double offsetX = 0;
    double offsetY = 0;
    bool inner = false;
    bool knockout = false;
    bool hideObject = false;
};

ShadowSetup shadowSetup(const filters::DropShadowFilter& filter, const FilterSpace& space);
ShadowSetup shadowSetup(const filters::GlowFilter& filter, const FilterSpace& space);
BoxBlur horizontalBlur(const filters::BlurFilter& filter, const FilterSpace& space);
BoxBlur verticalBlur(const filters::BlurFilter& filter, const FilterSpace& space);

// An object's filters beyond the first 32 are not applied, so a list of thousands costs what 32 do.
constexpr std::size_t MOST_FILTERS_APPLIED = 32;
std::span<const filters::BitmapFilter> appliedFilters(std::span<const filters::BitmapFilter> filters);

FilterMargins filterMargins(const filters::BitmapFilter& filter, const FilterSpace& space);
// The margins of the applied filters, one after the other: each spreads what the ones before it made.
FilterMargins filterMargins(std::span<const filters::BitmapFilter> filters, const FilterSpace& space);
// How far `second` spreads what `first` spread already, up to the farthest a chain of filters reaches
// (1024 frame pixels), whether the filters are one object's or those of layers nested in one another.
FilterMargins spreadFurther(const FilterMargins& first, const FilterMargins& second);
geom::Rectangle grown(const geom::Rectangle& rectangle, const FilterMargins& margins);
// The smallest rectangle of whole pixels holding the rectangle; empty for an empty one.
geom::Rectangle wholePixelsAround(const geom::Rectangle& rectangle);

// The whole-pixel rectangle an offscreen layer needs: its content (unknown: all that is visible) grown
// by its filters' margins, cut to what is visible grown by the same margins, since nothing farther can
// reach the visible part. Empty when nothing of it can show. No pixel is added around the content:
// antialiasing stays within the whole pixels its bounds touch, and the effects that act on every pixel
// of the layer (the alpha blend, alpha offsets) must not reach past the object.
geom::Rectangle layerRegion(const std::optional<geom::Rectangle>& content, const geom::Rectangle& visible,
                            const FilterMargins& margins);

}  // namespace view::render
