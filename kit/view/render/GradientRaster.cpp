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

// Premultiplied colour 0..255 per channel: alpha, red, green, blue.
using PremultipliedColor = std::array<float, 4>;

// The exact colour at any position of a gradient: blended between its stops, encoded, transformed.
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

    const std::vector<BlendStop>& stops() const { return stops_; }

    // The colour a share of the way from stop `from` to the next.
    PremultipliedColor between(std::size_t from, double share) const {
        const BlendStop& start = stops_[from];
        const BlendStop& end = stops_[from + 1];
        std::array<double, 3> channels{};
        for (std::size_t index = 0; index < channels.size(); ++index)
            channels[index] = start.channels[index] + (end.channels[index] - start.channels[index]) * share;
        return premultiplied(channels, start.alpha + (end.alpha - start.alpha) * share);
    }

    PremultipliedColor at(std::size_t stop) const { return premultiplied(stops_[stop].channels, stops_[stop].alpha); }

private:
    PremultipliedColor premultiplied(const std::array<double, 3>& channels, double alpha) const {
        const auto encoded = [this](double channel) {
            return 255 * (linearLight_ ? fromLinearLight(channel) : channel);
        };
        const ColorValue color =
            transformColor({encoded(channels[0]), encoded(channels[1]), encoded(channels[2]), alpha}, transform_);
        return {static_cast<float>(color.alpha * 255), static_cast<float>(color.red * color.alpha),
                static_cast<float>(color.green * color.alpha), static_cast<float>(color.blue * color.alpha)};
    }

    bool linearLight_;
    geom::ColorTransform transform_;
    std::vector<BlendStop> stops_;
};

std::uint32_t packed(const PremultipliedColor& color) {
    const auto byte = [](float value) { return static_cast<std::uint32_t>(value + 0.5f); };
    return byte(color[0]) << 24 | byte(color[1]) << 16 | byte(color[2]) << 8 | byte(color[3]);
}

// The gradient's colours sampled finely along each segment between two stops, whatever its length, so
// that blending between neighbouring samples stays within a small fraction of a level of the exact
// colour (the bend of the sRGB curve near black and the kinks of clamping included).
class GradientTable {
public:
    explicit GradientTable(const GradientColors& colors) {
        const auto& stops = colors.stops();
        first_ = stops.front().position;
        last_ = stops.back().position;
        before_ = packed(colors.at(0));
        after_ = packed(colors.at(stops.size() - 1));
        for (std::size_t stop = 0; stop + 1 < stops.size(); ++stop) {
            const double start = stops[stop].position;
            const double end = stops[stop + 1].position;
            if (!(end > start)) continue;
            segments_.push_back({start, end, 1 / (end - start), samples_.size()});
            for (int sample = 0; sample < SEGMENT_SAMPLES; ++sample)
                samples_.push_back(colors.between(stop, double(sample) / (SEGMENT_SAMPLES - 1)));
        }
        std::size_t segment = 0;
        for (int bucket = 0; bucket < BUCKETS; ++bucket) {
            while (segment + 1 < segments_.size() && segments_[segment].end <= double(bucket) / BUCKETS) ++segment;
            firstSegment_[bucket] = segment;
        }
    }

    // The premultiplied ARGB32 pixel at `position` along the gradient (already spread into 0..1).
    std::uint32_t pixelAt(double position) const {
        if (!(position >= first_)) return before_;
        if (position >= last_ || segments_.empty()) return after_;
        std::size_t index = firstSegment_[std::min(static_cast<int>(position * BUCKETS), BUCKETS - 1)];
        while (index + 1 < segments_.size() && position > segments_[index].end) ++index;
        const Segment& segment = segments_[index];
        const double place =
            std::clamp((position - segment.start) * segment.inverseLength, 0.0, 1.0) * (SEGMENT_SAMPLES - 1);
        const int below = std::min(static_cast<int>(place), SEGMENT_SAMPLES - 2);
        const auto share = static_cast<float>(place - below);
        const PremultipliedColor& low = samples_[segment.firstSample + below];
        const PremultipliedColor& high = samples_[segment.firstSample + below + 1];
        PremultipliedColor color{};
        for (std::size_t channel = 0; channel < color.size(); ++channel)
            color[channel] = low[channel] + (high[channel] - low[channel]) * share;
        return packed(color);
    }

private:
    static constexpr int SEGMENT_SAMPLES = 1024;
    static constexpr int BUCKETS = 256;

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
    const GradientTable table{GradientColors(gradient, transform)};
    const GradientGeometry geometry(gradient);
    const geom::Matrix deviceToGradient = gradientToDevice.inverted();
    unsigned char* data = cairo_image_surface_get_data(image.get());
    const int stride = cairo_image_surface_get_stride(image.get());
    for (int row = 0; row < area.height; ++row) {
        auto* pixels = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t{stride} * row);
        // Pixel centres step through the gradient square by the matrix's first column.
        geom::Point point = deviceToGradient.transformPoint({area.x + 0.5, area.y + row + 0.5});
        for (int column = 0; column < area.width; ++column) {
            pixels[column] = table.pixelAt(spread(geometry.positionAt(point), gradient.spreadMethod));
            point.x += deviceToGradient.a;
            point.y += deviceToGradient.b;
        }
    }
    cairo_surface_mark_dirty(image.get());
    return image;
}

}  // namespace view::render
