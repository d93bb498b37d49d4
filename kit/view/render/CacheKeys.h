/*
 * Builds the hash values that the renderer's caches are keyed by, folding doubles and integers one
 * at a time into a single running value. The helpers feed a colour transform, a gradient's stops,
 * or a whole gradient into a builder field by field, in a fixed order. The same values added in
 * another order give a different hash, so callers must keep that order.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "kit/view/display/GraphicsStyles.h"
#include "kit/view/geom/ColorTransform.h"

namespace view::render {

// Hashes of the values the renderer's caches are keyed by.
class HashBuilder {
public:
    // Equal doubles hash alike through std::hash, so 0.0 and -0.0 give the same part.
    HashBuilder& add(double value) { return mix(std::hash<double>{}(value)); }
    HashBuilder& add(std::size_t value) { return mix(value); }
    std::size_t value() const { return value_; }

private:
    // Each part is mixed with shifted copies of the value so far, which makes the result depend on
    // the order of the parts.
    HashBuilder& mix(std::size_t part) {
        value_ ^= part + 0x9E3779B97F4A7C15ull + (value_ << 6) + (value_ >> 2);
        return *this;
    }

    std::size_t value_ = 0;
};

inline HashBuilder& addColorTransform(HashBuilder& hash, const geom::ColorTransform& transform) {
    return hash.add(transform.redMultiplier)
        .add(transform.greenMultiplier)
        .add(transform.blueMultiplier)
        .add(transform.alphaMultiplier)
        .add(transform.redOffset)
        .add(transform.greenOffset)
        .add(transform.blueOffset)
        .add(transform.alphaOffset);
}

inline HashBuilder& addGradientStops(HashBuilder& hash, display::InterpolationMethod interpolation,
                                     const std::vector<display::GradientStop>& stops) {
    // The interpolation method goes in first, so the same stops under another method hash
    // differently.
    hash.add(static_cast<std::size_t>(interpolation));
    // Each stop adds its colour, alpha and ratio in that order, and the stops go in their own
    // order.
    for (const display::GradientStop& stop : stops)
        hash.add(static_cast<std::size_t>(stop.color)).add(stop.alpha).add(stop.ratio);
    return hash;
}

inline HashBuilder& addGradient(HashBuilder& hash, const display::Gradient& gradient) {
    // The stops go in first, then the type, spread, focal ratio and the six matrix entries.
    addGradientStops(hash, gradient.interpolationMethod, gradient.stops);
    const geom::Matrix& matrix = gradient.matrix;
    return hash.add(static_cast<std::size_t>(gradient.type))
        .add(static_cast<std::size_t>(gradient.spreadMethod))
        .add(gradient.focalPointRatio)
        .add(matrix.a)
        .add(matrix.b)
        .add(matrix.c)
        .add(matrix.d)
        .add(matrix.tx)
        .add(matrix.ty);
}

}  // namespace view::render
