#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

#include "kit/core/media/AudioBuffer.h"

namespace test_support {

// A decoded sound made in memory: `milliseconds` of samples at `level` on every channel. A
// frequency of 0 gives a constant level, which survives mixing unchanged and is easy to count;
// any other gives a sine wave of that peak.
inline core::media::AudioBufferPtr toneBuffer(double milliseconds, int channels = 2, int sampleRate = 44100,
                                              std::int16_t level = 8000, double frequency = 0) {
    auto buffer = std::make_shared<core::media::AudioBuffer>();
    buffer->channels = channels;
    buffer->sampleRate = sampleRate;
    const auto frames = static_cast<std::size_t>(std::lround(milliseconds * sampleRate / 1000.0));
    buffer->samples.reserve(frames * static_cast<std::size_t>(channels));
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const double phase = 2 * std::numbers::pi * frequency * static_cast<double>(frame) / sampleRate;
        const auto sample = static_cast<std::int16_t>(std::lround(level * (frequency == 0 ? 1.0 : std::sin(phase))));
        for (int channel = 0; channel < channels; ++channel) buffer->samples.push_back(sample);
    }
    return buffer;
}

}  // namespace test_support
