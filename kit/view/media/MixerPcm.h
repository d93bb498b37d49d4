#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/core/media/AudioBuffer.h"
#include "kit/view/media/AudioFormat.h"

namespace view::media {

using MixerPcm = std::shared_ptr<const std::vector<std::uint8_t>>;

// The samples of a decoded sound converted to the mixer's format, whole frames only. Null when the
// buffer holds no samples, or a channel layout or rate the converter cannot take.
MixerPcm convertForMixer(const core::media::AudioBuffer& buffer, const AudioFormat& format);

}  // namespace view::media
