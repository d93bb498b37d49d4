#include "kit/view/render/GradientRaster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>

#include "kit/view/render/FillPatterns.h"
#include "kit/view/render/PixelColorTransform.h"

namespace view::render {

namespace {

// Pixels are worked out in runs of this many, each loop over a run of fixed length so that the compiler
// turns it into whole vectors; a row's last run computes a few pixels past its end and drops them.
constexpr int RUN = 32;

// Positions are pinned to this many gradient lengths before cells are counted in 32-bit integers (at
// most 65536 cells a length); a pixel that far out lies in rings far finer than a pixel anyway.
constexpr float FARTHEST_POSITION = 16384;

using Positions = std::array<float, RUN>;
using Cells = std::array<std::int32_t, RUN>;

// The gradient square as seen from a run's first pixel centre and the step to each next pixel centre,
// relative to the gradient's start (the left edge, or the focal point).
struct RunPlacement {
    float x;
    float y;
    float stepX;
    float stepY;
};

// Along a linear gradient: 0 at the left edge of the square, 1 at the right.
void linearPositions(const RunPlacement& run, Positions& positions) {
    const float perUnit = 1.0f / float(2 * GRADIENT_HALF_SIZE);
    for (int pixel = 0; pixel < RUN; ++pixel) positions[pixel] = (run.x + run.stepX * float(pixel)) * perUnit;
}

// The largest t for which the point lies on the circle of radius t * R about (1 - t) * focus, with the
// point given relative to the focus. The root is taken in whichever of its two equal forms adds
// quantities of one sign, so that neither cancels.
class RadialShape {
public:
    explicit RadialShape(double focalRatio)
        // Kept just inside the circle, as the pattern path keeps it: on the rim the cone degenerates.
        : focalX_(std::clamp(focalRatio, -1.0, 1.0) * GRADIENT_HALF_SIZE * 0.999),
          span_(GRADIENT_HALF_SIZE * GRADIENT_HALF_SIZE - focalX_ * focalX_) {}

    double focalX() const { return focalX_; }

    void positions(const RunPlacement& run, Positions& positions) const {
        const auto focalX = static_cast<float>(focalX_);
        const auto span = static_cast<float>(span_);
        const float inverseSpan = 1.0f / span;
        for (int pixel = 0; pixel < RUN; ++pixel) {
            const float x = run.x + run.stepX * float(pixel);
            const float y = run.y + run.stepY * float(pixel);
            const float along = x * focalX;
            const float squaredDistance = x * x + y * y;
            const float root = std::sqrt(along * along + span * squaredDistance);
            const float ahead = (along + root) * inverseSpan;
            const float behind = squaredDistance / (root - along);
            positions[pixel] = along >= 0 ? ahead : behind;
        }
    }

private:
    double focalX_;
    double span_;
};

// The ramp cell of each position (its floor in cells), pinned to a range that fits in 32 bits; a
// position that is not a number lies past the far end.
void cellsOf(const Positions& positions, float cellCount, Cells& cells) {
    const float farthest = FARTHEST_POSITION * cellCount;
    for (int pixel = 0; pixel < RUN; ++pixel) {
        float scaled = positions[pixel] * cellCount;
        scaled = scaled < farthest ? scaled : farthest;
        scaled = scaled > -farthest ? scaled : -farthest;
        const auto truncated = static_cast<std::int32_t>(scaled);
        cells[pixel] = truncated - (scaled < float(truncated) ? 1 : 0);
    }
}

// Brings cells outside 0..count - 1 back in by the spread method; `count` is a power of two.
void spreadCells(display::SpreadMethod method, std::int32_t count, Cells& cells) {
    switch (method) {
        case display::SpreadMethod::Repeat:
            for (int pixel = 0; pixel < RUN; ++pixel) cells[pixel] &= count - 1;
            return;
        case display::SpreadMethod::Reflect: {
            // Every other length runs backwards: cell count + k is cell count - 1 - k.
            const std::int32_t twoLengths = 2 * count - 1;
            for (int pixel = 0; pixel < RUN; ++pixel) {
                const std::int32_t cycle = cells[pixel] & twoLengths;
                cells[pixel] = cycle < count ? cycle : cycle ^ twoLengths;
            }
            return;
        }
        case display::SpreadMethod::Pad:
            break;
    }
    for (int pixel = 0; pixel < RUN; ++pixel) cells[pixel] = std::clamp(cells[pixel], 0, count - 1);
}

// Writes the colours of one row of pixel centres, `start` being the first centre in the gradient square
// relative to the gradient's start and `step` the move to the next.
template <typename PositionsOf>
void writeRow(std::span<std::uint32_t> row, geom::Point start, geom::Point step, std::span<const std::uint32_t> ramp,
              display::SpreadMethod spreadMethod, const PositionsOf& positionsOf) {
    const auto cellCount = static_cast<std::int32_t>(ramp.size());
    Positions positions;
    Cells cells;
    for (std::size_t first = 0; first < row.size(); first += RUN) {
        // Each run starts from a point worked out afresh, so single precision only carries a run's steps.
        const RunPlacement run{static_cast<float>(start.x + step.x * double(first)),
                               static_cast<float>(start.y + step.y * double(first)), static_cast<float>(step.x),
                               static_cast<float>(step.y)};
        positionsOf(run, positions);
        cellsOf(positions, float(cellCount), cells);
        spreadCells(spreadMethod, cellCount, cells);
        const std::size_t count = std::min<std::size_t>(RUN, row.size() - first);
        for (std::size_t pixel = 0; pixel < count; ++pixel) row[first + pixel] = ramp[cells[pixel]];
    }
}

}  // namespace

bool gradientNeedsPixels(const display::Gradient& gradient, const geom::ColorTransform& transform) {
    if (gradient.interpolationMethod == display::InterpolationMethod::LinearRgb) return true;
    const auto inRange = [](double value, double top) { return value >= 0 && value <= top; };
    return std::ranges::any_of(gradient.stops, [&](const display::GradientStop& stop) {
        const ColorValue color = colorFromRgb(stop.color, stop.alpha);
        return !inRange(color.red * transform.redMultiplier + transform.redOffset, 255) ||
               !inRange(color.green * transform.greenMultiplier + transform.greenOffset, 255) ||
               !inRange(color.blue * transform.blueMultiplier + transform.blueOffset, 255) ||
               !inRange(color.alpha * 255 * transform.alphaMultiplier + transform.alphaOffset, 255);
    });
}

bool rasterizeGradient(const display::Gradient& gradient, const GradientTable& table,
                       const geom::Matrix& gradientToDevice, const PixelArea& area, const PixelRows& pixels) {
    if (gradient.stops.empty() || area.width <= 0 || area.height <= 0 || !isInvertible(gradientToDevice))
        return false;
    const geom::Matrix deviceToGradient = gradientToDevice.inverted();
    const geom::Point step{deviceToGradient.a, deviceToGradient.b};
    const bool radial = gradient.type == display::GradientType::Radial;
    const RadialShape radialShape(gradient.focalPointRatio);
    // Linear positions count from the square's left edge, radial ones from the focal point.
    const geom::Point origin = radial ? geom::Point{radialShape.focalX(), 0} : geom::Point{-GRADIENT_HALF_SIZE, 0};
    for (int row = 0; row < area.height; ++row) {
        const geom::Point centre = deviceToGradient.transformPoint({area.x + 0.5, area.y + row + 0.5});
        const geom::Point start{centre.x - origin.x, centre.y - origin.y};
        const std::span<std::uint32_t> rowPixels(
            reinterpret_cast<std::uint32_t*>(pixels.data + pixels.stride * row), std::size_t(area.width));
        if (radial) {
            writeRow(rowPixels, start, step, table.ramp(gradient.spreadMethod), gradient.spreadMethod,
                     [&](const RunPlacement& run, Positions& positions) { radialShape.positions(run, positions); });
        } else {
            writeRow(rowPixels, start, step, table.ramp(gradient.spreadMethod), gradient.spreadMethod, linearPositions);
        }
    }
    return true;
}

SurfaceHandle rasterizeGradient(const display::Gradient& gradient, const GradientTable& table,
                                const geom::Matrix& gradientToDevice, const PixelArea& area, ImagePool& images) {
    if (gradient.stops.empty() || area.width <= 0 || area.height <= 0 || !isInvertible(gradientToDevice))
        return nullptr;
    SurfaceHandle image = images.image(CAIRO_FORMAT_ARGB32, area.width, area.height, {});
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    const PixelRows pixels{cairo_image_surface_get_data(image.get()), cairo_image_surface_get_stride(image.get())};
    rasterizeGradient(gradient, table, gradientToDevice, area, pixels);
    cairo_surface_mark_dirty(image.get());
    return image;
}

}  // namespace view::render
