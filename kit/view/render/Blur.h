#pragma once

#include <cstdint>
#include <vector>

#include "kit/view/render/PixelPlane.h"

namespace view::render {

// One direction of a blur: `passes` boxes, each `width` pixels wide (a fractional width weighs the two
// outermost pixels by the fraction left over).
struct BoxBlur {
    double width = 0;
    int passes = 0;

    bool isNone() const { return passes <= 0 || width < 1; }
    // How far the result spreads beyond its source on each side, in whole pixels.
    int reach() const;
};

// The boxes of a blur filter's amount (stage pixels) and quality, in frame pixels `scale` times the
// stage's. Any value gives a bounded blur: amounts beyond 255 and qualities beyond 15 are cut to those
// limits, NaN and values below 0 blur nothing, and a quality above 3 runs as 3 boxes of the same spread
// (the same Gaussian it approximates, at a fraction of the cost and reach).
BoxBlur boxBlur(double amount, int quality, double scale);

// Scratch memory of blurs, kept by whoever blurs often so that a blur of the same size allocates nothing.
struct BlurWorkspace {
    std::vector<std::uint8_t> lines;
    std::vector<std::uint8_t> otherLines;
};

// Blurs premultiplied pixels in place, each channel on its own; pixels outside the plane count as
// transparent. Each pass is one running sum per line, so the cost does not grow with the width; each
// pass rounds to whole levels.
void blurPixels(const PixelPlane& plane, const BoxBlur& horizontal, const BoxBlur& vertical, BlurWorkspace& work);
void blurPixels(const PixelPlane& plane, const BoxBlur& horizontal, const BoxBlur& vertical);

}  // namespace view::render
