#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "kit/core/media/AudioBuffer.h"
#include "kit/view/media/AudioFormat.h"

namespace view::media {

// Samples in the mixer's format, whole frames only, and what keeps them alive.
struct MixerPcm {
    std::shared_ptr<const void> owner;
    std::span<const std::uint8_t> bytes;

    bool empty() const { return bytes.empty(); }
    std::size_t size() const { return bytes.size(); }
};

// True when the buffer already has the mixer's rate and channels.
bool inMixerFormat(const core::media::AudioBuffer& buffer, const AudioFormat& format);
// True when the buffer holds samples in a channel layout and rate the converter can take.
bool canConvertForMixer(const core::media::AudioBuffer& buffer, const AudioFormat& format);

// The samples of a decoded sound in the mixer's format: the buffer's own samples, read in place,
// when it already has the mixer's rate and channels (decoded buffers are not changed once made);
// otherwise a converted copy, which takes a while for a long sound (any thread may convert). Empty when the buffer
// holds no samples, or a channel layout or rate the converter cannot take.
MixerPcm convertForMixer(const core::media::AudioBufferPtr& buffer, const AudioFormat& format);

}  // namespace view::media
