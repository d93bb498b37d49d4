#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/view/display/GraphicsStyles.h"
#include "kit/view/geom/ColorTransform.h"

namespace view::render {

// A gradient's colours sampled finely along each segment between two stops, whatever its length, so
// that blending between neighbouring samples stays within a small fraction of a level of the exact
// colour (the bend of the sRGB curve near black and the kinks of clamping included). Blended in sRGB or
// in linear light as the gradient says, then passed through the colour transform. Depends only on the
// stops, the blending and the transform, so one table serves every fill that shares them.
class GradientTable {
public:
    // The gradient must have stops.
    GradientTable(const display::Gradient& gradient, const geom::ColorTransform& transform);

    // The premultiplied ARGB32 pixel at `position` along the gradient (already spread into 0..1).
    std::uint32_t pixelAt(double position) const;

    // The bytes the table holds, for bounding what caches keep.
    std::size_t byteSize() const;

private:
    static constexpr int SEGMENT_SAMPLES = 1024;
    static constexpr int BUCKETS = 256;

    // Premultiplied colour 0..255 per channel: alpha, red, green, blue.
    using PremultipliedColor = std::array<float, 4>;

    struct Segment {
        double start;
        double end;
        double inverseLength;
        std::size_t firstSample;
    };

    double first_ = 0;
    double last_ = 0;
    std::uint32_t before_ = 0;
    std::uint32_t after_ = 0;
    std::vector<Segment> segments_;
    std::vector<PremultipliedColor> samples_;
    std::array<std::size_t, BUCKETS> firstSegment_{};
};

}  // namespace view::render
