#pragma once

#include <cstdint>

namespace view::filters {

// A blurred halo of the object's alpha in `color`, around (or, inner, inside) the object.
struct GlowFilter {
    std::uint32_t color = 0xFF0000;
    double alpha = 1;
    double blurX = 6;
    double blurY = 6;
    double strength = 2;
    int quality = 1;
    bool inner = false;
    bool knockout = false;

    friend bool operator==(const GlowFilter&, const GlowFilter&) = default;
};

}  // namespace view::filters
