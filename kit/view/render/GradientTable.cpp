/*
 * Builds a lookup table of a gradient's premultiplied colours that fills use instead of blending
 * stops per pixel. GradientColors sorts the stops, converts them to 0..1 channels (decoded to
 * linear light when the gradient blends there), and gives the exact transformed colour between any
 * two of them. The GradientTable constructor samples each segment of positive length, plus the
 * seam from the last stop round to the first, 1024 times. It then indexes segments by bucket and
 * fills the ramp (and, for repeat, a ramp whose gaps blend across the seam) by interpolating those
 * samples.
 */
#include "kit/view/render/GradientTable.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "kit/view/render/PixelColorTransform.h"

namespace view::render {

namespace {

// Standard sRGB decoding: a straight line up to 0.04045, the 2.4 power curve above.
double toLinearLight(double encoded) {
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

double fromLinearLightExact(double value) {
    return value <= 0.0031308 ? value * 12.92 : 1.055 * std::pow(value, 1 / 2.4) - 0.055;
}

// sRGB encoding sampled finely enough that interpolating between samples stays far below one level
// (the curve bends hardest just above its linear foot, where the error is still under 0.01 level).
constexpr int ENCODING_SAMPLES = 4096;

// Clamps the input to 0..1 and interpolates the 4097-entry table; e.g. 1.0 gives position 4096,
// index capped to 4095 with share 1, so it reads samples[4096] without running past the end.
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
        // A stable sort keeps stops of equal ratio in their given order, which decides the two
        // sides of a hard edge between them.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto& left, const auto& right) { return left.ratio < right.ratio; });
        for (const display::GradientStop& stop : sorted) {
            const ColorValue color = colorFromRgb(stop.color, stop.alpha);
            // The ratio is divided by 255 so positions run 0..1; the alpha is kept as it stands.
            BlendStop blend{stop.ratio / 255, {color.red / 255, color.green / 255, color.blue / 255}, color.alpha};
            if (linearLight_) {
                for (double& channel : blend.channels) channel = toLinearLight(channel);
            }
            stops_.push_back(blend);
        }
    }

    const std::vector<BlendStop>& stops() const { return stops_; }

    // The colour a share of the way from stop `from` to stop `to`.
    PremultipliedColor between(std::size_t from, std::size_t to, double share) const {
        const BlendStop& start = stops_[from];
        const BlendStop& end = stops_[to];
        std::array<double, 3> channels{};
        for (std::size_t index = 0; index < channels.size(); ++index)
            channels[index] = start.channels[index] + (end.channels[index] - start.channels[index]) * share;
        return premultiplied(channels, start.alpha + (end.alpha - start.alpha) * share);
    }

    PremultipliedColor at(std::size_t stop) const { return premultiplied(stops_[stop].channels, stops_[stop].alpha); }

private:
    // Encodes back to sRGB only after blending, so linear-light blends are interpolated in linear
    // light; the transform then acts on 0..255 channels.
    PremultipliedColor premultiplied(const std::array<double, 3>& channels, double alpha) const {
        const auto encoded = [this](double channel) {
            return 255 * (linearLight_ ? fromLinearLight(channel) : channel);
        };
        const ColorValue color =
            transformColor({encoded(channels[0]), encoded(channels[1]), encoded(channels[2]), alpha}, transform_);
        // Alpha is scaled to 0..255 and each colour channel (0..255) is multiplied by the 0..1
        // alpha, giving premultiplied 0..255 values.
        return {static_cast<float>(color.alpha * 255), static_cast<float>(color.red * color.alpha),
                static_cast<float>(color.green * color.alpha), static_cast<float>(color.blue * color.alpha)};
    }

    bool linearLight_;
    geom::ColorTransform transform_;
    std::vector<BlendStop> stops_;
};

std::uint32_t packed(const PremultipliedColor& color) {
    // Adds 0.5 before truncating to round to nearest; the order puts alpha in the top byte, then
    // red, green, blue.
    const auto byte = [](float value) { return static_cast<std::uint32_t>(value + 0.5f); };
    return byte(color[0]) << 24 | byte(color[1]) << 16 | byte(color[2]) << 8 | byte(color[3]);
}

}  // namespace

GradientTable::GradientTable(const display::Gradient& gradient, const geom::ColorTransform& transform) {
    const GradientColors colors(gradient, transform);
    const auto& stops = colors.stops();
    // Requires at least one stop: front() and back() of an empty list are undefined.
    first_ = stops.front().position;
    last_ = stops.back().position;
    before_ = packed(colors.at(0));
    after_ = packed(colors.at(stops.size() - 1));
    for (std::size_t stop = 0; stop + 1 < stops.size(); ++stop) {
        const double start = stops[stop].position;
        const double end = stops[stop + 1].position;
        // Stops at the same position make no segment, so the colour jumps there instead of
        // blending.
        if (!(end > start)) continue;
        segments_.push_back({start, end, 1 / (end - start), samples_.size()});
        // Sample 0 is share 0 and sample 1023 is share 1, so each segment's samples include both
        // of its stops.
        for (int sample = 0; sample < SEGMENT_SAMPLES; ++sample)
            samples_.push_back(colors.between(stop, stop + 1, double(sample) / (SEGMENT_SAMPLES - 1)));
    }
    // Repeated, the last stop blends into the first one of the next length.
    seam_ = {last_, 1 + first_, 1 / (1 + first_ - last_), samples_.size()};
    // The seam runs from the last stop to the first stop one length on; e.g. stops at 0.2 and 0.8
    // give a seam 0.8..1.2 with inverse length 2.5.
    for (int sample = 0; sample < SEGMENT_SAMPLES; ++sample)
        samples_.push_back(colors.between(stops.size() - 1, 0, double(sample) / (SEGMENT_SAMPLES - 1)));
    std::size_t segment = 0;
    // Each bucket records the first segment ending after the bucket's start, so pixelAt walks
    // forward from there instead of from segment 0.
    for (int bucket = 0; bucket < BUCKETS; ++bucket) {
        while (segment + 1 < segments_.size() && segments_[segment].end <= double(bucket) / BUCKETS) ++segment;
        firstSegment_[bucket] = segment;
    }
    ramp_.resize(rampCells());
    const double cellWidth = 1.0 / double(ramp_.size());
    // Each cell takes the colour at its centre; with 1024 cells, cell 0 samples 0.5 / 1024.
    for (std::size_t cell = 0; cell < ramp_.size(); ++cell) ramp_[cell] = pixelAt((double(cell) + 0.5) * cellWidth);
    if (first_ > 0 || last_ < 1) {
        repeatRamp_ = ramp_;
        for (std::size_t cell = 0; cell < ramp_.size(); ++cell) {
            const double position = (double(cell) + 0.5) * cellWidth;
            // A position before the first stop lies past the last stop of the previous length;
            // e.g. with stops 0.2 and 0.8, position 0.1 becomes 1.1, three quarters along the
            // seam.
            if (position < first_) repeatRamp_[cell] = packed(sampled(seam_, position + 1));
            if (position > last_) repeatRamp_[cell] = packed(sampled(seam_, position));
        }
    }
}

std::span<const std::uint32_t> GradientTable::ramp(display::SpreadMethod spreadMethod) const {
    // Falls back to the plain ramp when no repeat ramp was built, since then both ramps would be
    // the same.
    if (spreadMethod == display::SpreadMethod::Repeat && !repeatRamp_.empty()) return repeatRamp_;
    return ramp_;
}

// Cells at least twice as many as the levels per unit of position where the colour changes fastest:
// the nearest cell is then at most a quarter of a level away.
std::size_t GradientTable::rampCells() const {
    double steepest = 0;
    std::vector<Segment> blended = segments_;
    blended.push_back(seam_);
    for (const Segment& segment : blended) {
        // Converts a step between neighbouring samples into change per unit of position; e.g. red
        // 0 to 255 over the full 0..1 gives about 255 per unit, wanting 510 cells, rounded up to
        // 512 and then raised to the 1024 minimum.
        const double samplesPerUnit = (SEGMENT_SAMPLES - 1) * segment.inverseLength;
        for (int sample = 0; sample + 1 < SEGMENT_SAMPLES; ++sample) {
            const PremultipliedColor& low = samples_[segment.firstSample + sample];
            const PremultipliedColor& high = samples_[segment.firstSample + sample + 1];
            for (std::size_t channel = 0; channel < low.size(); ++channel)
                steepest = std::max(steepest, std::abs(double(high[channel]) - low[channel]) * samplesPerUnit);
        }
    }
    const auto wanted = static_cast<std::size_t>(std::min(std::ceil(2 * steepest), double(MOST_RAMP_CELLS)));
    return std::clamp(std::bit_ceil(std::max<std::size_t>(wanted, 1)), FEWEST_RAMP_CELLS, MOST_RAMP_CELLS);
}

std::uint32_t GradientTable::pixelAt(double position) const {
    // Written as a negated comparison so that a NaN position also takes the colour before the
    // first stop.
    if (!(position >= first_)) return before_;
    // With no segments every stop shares one position, so everything at or past it takes the last
    // stop's colour.
    if (position >= last_ || segments_.empty()) return after_;
    // The bucket index is capped at 255, so a position of exactly 1 does not read past the bucket
    // array.
    std::size_t index = firstSegment_[std::min(static_cast<int>(position * BUCKETS), BUCKETS - 1)];
    while (index + 1 < segments_.size() && position > segments_[index].end) ++index;
    return packed(sampled(segments_[index], position));
}

GradientTable::PremultipliedColor GradientTable::sampled(const Segment& segment, double position) const {
    // Clamping keeps positions just outside a segment on its end colours; below is capped at 1022
    // so below + 1 stays within the segment's 1024 samples.
    const double place =
        std::clamp((position - segment.start) * segment.inverseLength, 0.0, 1.0) * (SEGMENT_SAMPLES - 1);
    const int below = std::min(static_cast<int>(place), SEGMENT_SAMPLES - 2);
    const auto share = static_cast<float>(place - below);
    const PremultipliedColor& low = samples_[segment.firstSample + below];
    const PremultipliedColor& high = samples_[segment.firstSample + below + 1];
    PremultipliedColor color{};
    for (std::size_t channel = 0; channel < color.size(); ++channel)
        color[channel] = low[channel] + (high[channel] - low[channel]) * share;
    return color;
}

std::size_t GradientTable::byteSize() const {
    // Counts vector capacities, since that is the memory the vectors hold.
    return sizeof(*this) + segments_.capacity() * sizeof(Segment) + samples_.capacity() * sizeof(PremultipliedColor) +
           (ramp_.capacity() + repeatRamp_.capacity()) * sizeof(std::uint32_t);
}

}  // namespace view::render
