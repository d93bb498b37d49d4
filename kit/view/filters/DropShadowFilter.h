#pragma once

#include <cstdint>

namespace view::filters {

// A blurred copy of the object's alpha in `color`, offset by `distance` pixels at `angle` degrees.
struct DropShadowFilter {
    double distance = 4;
    double angle = 45;
    std::uint32_t color = 0x000000;
    double alpha = 1;
    double blurX = 4;
    double blurY = 4;
    double strength = 1;
    int quality = 1;
    bool inner = false;
    bool knockout = false;
    bool hideObject = false;

    friend bool operator==(const DropShadowFilter&, const DropShadowFilter&) = default;
};

}  // namespace view::filters
