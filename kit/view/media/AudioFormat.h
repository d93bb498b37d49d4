#pragma once

#include <cstddef>

namespace view::media {

// The sample format the mixer plays: signed 16-bit samples in the machine's byte order, interleaved.
struct AudioFormat {
    int frequency = 44100;
    int channels = 2;

    std::size_t bytesPerFrame() const { return static_cast<std::size_t>(channels) * 2; }
    double bytesPerMillisecond() const { return static_cast<double>(bytesPerFrame()) * frequency / 1000.0; }
};

}  // namespace view::media
