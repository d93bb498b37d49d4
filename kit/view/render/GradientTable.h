#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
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

    // The colours at the centres of equal cells spanning 0..1 (cell i holds the colour at
    // (i + 0.5) / size), for fills that look positions up without blending. Repeated, the stretch past
    // the last stop and before the first blends the last stop's colour into the first's; otherwise it
    // keeps the colour of the nearer end. Its size is a power of two
    // chosen from the steepest change between stops, so that the nearest cell stays within a quarter of
    // a level of the exact colour, unless that takes more than 65536 cells (stops a few hundredths of
    // the way apart or closer), where it may be a level or two off.
    std::span<const std::uint32_t> ramp(display::SpreadMethod spreadMethod) const;

    // The bytes the table holds, for bounding what caches keep.
    std::size_t byteSize() const;

private:
    static constexpr int SEGMENT_SAMPLES = 1024;
    static constexpr int BUCKETS = 256;
    static constexpr std::size_t FEWEST_RAMP_CELLS = 1024;
    static constexpr std::size_t MOST_RAMP_CELLS = 65536;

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
    Segment seam_{};
    std::vector<std::uint32_t> ramp_;
    std::vector<std::uint32_t> repeatRamp_;  // empty when the stops reach both ends

    PremultipliedColor sampled(const Segment& segment, double position) const;

    std::size_t rampCells() const;
};

}  // namespace view::render
