#pragma once

namespace view::filters {

// A box blur of the object's pixels, `quality` passes wide `blurX` by `blurY` pixels.
struct BlurFilter {
    double blurX = 4;
    double blurY = 4;
    int quality = 1;

    friend bool operator==(const BlurFilter&, const BlurFilter&) = default;
};

}  // namespace view::filters
