#include "kit/view/render/GradientRaster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kit/view/render/FillPatterns.h"
#include "kit/view/render/PixelColorTransform.h"

namespace view::render {

namespace {

double toLinearLight(double encoded) {
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

double fromLinearLightExact(double value) {
    return value <= 0.0031308 ? value * 12.92 : 1.055 * std::pow(value, 1 / 2.4) - 0.055;
}

// sRGB encoding sampled finely enough that interpolating between samples stays far below one level
// (the curve bends hardest just above its linear foot, where the error is still under 0.01 level).
constexpr int ENCODING_SAMPLES = 4096;

double fromLinearLight(double value) {
    static const std::array<float, ENCODING_SAMPLES + 1> samples = [] {
        std::array<float, ENCODING_SAMPLES + 1> table{};
        for (int index = 0; index <= ENCODING_SAMPLES; ++index)
            table[index] = static_cast<float>(fromLinearLightExact(double(index) / ENCODING_SAMPLES));
        return table;
    }();
    const double position = std::clamp(value, 0.0, 1.0) * ENCODING_SAMPLES;
    const int index = std::min(static_cast<int>(position), ENCODING_SAMPLES - 1);
    const double share = position - index;
    return samples[index] + (samples[index + 1] - samples[index]) * share;
}

// A colour stop ready for blending: its position 0..1 and its channels 0..1, in linear light when
// the gradient blends there.
struct BlendStop {
    double position;
    std::array<double, 3> channels;
    double alpha;
};

class GradientColors {
public:
    GradientColors(const display::Gradient& gradient, const geom::ColorTransform& transform)
        : linearLight_(gradient.interpolationMethod == display::InterpolationMethod::LinearRgb), transform_(transform) {
        std::vector<display::GradientStop> sorted = gradient.stops;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto& left, const auto& right) { return left.ratio < right.ratio; });
        for (const display::GradientStop& stop : sorted) {
            const ColorValue color = colorFromRgb(stop.color, stop.alpha);
            BlendStop blend{stop.ratio / 255, {color.red / 255, color.green / 255, color.blue / 255}, color.alpha};
            if (linearLight_) {
                for (double& channel : blend.channels) channel = toLinearLight(channel);
            }
            stops_.push_back(blend);
        }
    }

    // The premultiplied ARGB32 pixel at `position` along the gradient (already spread into 0..1).
    std::uint32_t pixelAt(double position) const {
        const auto after = std::upper_bound(stops_.begin(), stops_.end(), position,
                                            [](double value, const BlendStop& stop) { return value < stop.position; });
        if (after == stops_.begin()) return premultiplied(stops_.front().channels, stops_.front().alpha);
        if (after == stops_.end()) return premultiplied(stops_.back().channels, stops_.back().alpha);
        const BlendStop& from = *(after - 1);
        const BlendStop& to = *after;
        const double share = (position - from.position) / (to.position - from.position);
        std::array<double, 3> channels{};
        for (std::size_t index = 0; index < channels.size(); ++index)
            channels[index] = from.channels[index] + (to.channels[index] - from.channels[index]) * share;
        return premultiplied(channels, from.alpha + (to.alpha - from.alpha) * share);
    }

private:
    std::uint32_t premultiplied(const std::array<double, 3>& channels, double alpha) const {
        const auto encoded = [this](double channel) {
            return 255 * (linearLight_ ? fromLinearLight(channel) : channel);
        };
        const ColorValue color =
            transformColor({encoded(channels[0]), encoded(channels[1]), encoded(channels[2]), alpha}, transform_);
        const auto byte = [](double value) { return static_cast<std::uint32_t>(std::lround(value)); };
        return byte(color.alpha * 255) << 24 | byte(color.red * color.alpha) << 16 |
               byte(color.green * color.alpha) << 8 | byte(color.blue * color.alpha);
    }

    bool linearLight_;
    geom::ColorTransform transform_;
    std::vector<BlendStop> stops_;
};

double spread(double position, display::SpreadMethod method) {
    switch (method) {
        case display::SpreadMethod::Repeat:
            return position - std::floor(position);
        case display::SpreadMethod::Reflect: {
            const double cycle = position - 2 * std::floor(position / 2);
            return cycle > 1 ? 2 - cycle : cycle;
        }
        case display::SpreadMethod::Pad:
            break;
    }
    return std::clamp(position, 0.0, 1.0);
}

// Where a point of the unit gradient square lies along the gradient: 0 at the start (the left edge, or
// the focal point), 1 at the end (the right edge, or the circle).
class GradientGeometry {
public:
    explicit GradientGeometry(const display::Gradient& gradient)
        : radial_(gradient.type == display::GradientType::Radial),
          // Kept just inside the circle, as the pattern path keeps it: on the rim the cone degenerates.
          focalX_(std::clamp(gradient.focalPointRatio, -1.0, 1.0) * GRADIENT_HALF_SIZE * 0.999),
          focalSpan_(GRADIENT_HALF_SIZE * GRADIENT_HALF_SIZE - focalX_ * focalX_) {}

    double positionAt(geom::Point point) const {
        if (!radial_) return (point.x + GRADIENT_HALF_SIZE) / (2 * GRADIENT_HALF_SIZE);
        // The largest t for which the point lies on the circle of radius t * R about (1 - t) * focus.
        const double dx = point.x - focalX_;
        const double dy = point.y;
        const double along = dx * focalX_;
        return (along + std::sqrt(along * along + focalSpan_ * (dx * dx + dy * dy))) / focalSpan_;
    }

private:
    bool radial_;
    double focalX_;
    double focalSpan_;
};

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

SurfaceHandle rasterizeGradient(const display::Gradient& gradient, const geom::Matrix& gradientToDevice,
                                const geom::ColorTransform& transform, const PixelArea& area) {
    if (gradient.stops.empty() || area.width <= 0 || area.height <= 0 || !isInvertible(gradientToDevice))
        return nullptr;
    SurfaceHandle image{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area.width, area.height)};
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    const GradientColors colors(gradient, transform);
    const GradientGeometry geometry(gradient);
    const geom::Matrix deviceToGradient = gradientToDevice.inverted();
    unsigned char* data = cairo_image_surface_get_data(image.get());
    const int stride = cairo_image_surface_get_stride(image.get());
    for (int row = 0; row < area.height; ++row) {
        auto* pixels = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t{stride} * row);
        for (int column = 0; column < area.width; ++column) {
            const geom::Point center{area.x + column + 0.5, area.y + row + 0.5};
            const double position = geometry.positionAt(deviceToGradient.transformPoint(center));
            pixels[column] = colors.pixelAt(spread(position, gradient.spreadMethod));
        }
    }
    cairo_surface_mark_dirty(image.get());
    return image;
}

}  // namespace view::render
