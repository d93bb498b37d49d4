#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "kit/core/media/AudioBuffer.h"
#include "kit/core/media/DecodedSoundBudget.h"

namespace core::media {

// The most samples (over all channels) a stream decodes to: 30 minutes of stereo at 48 kHz, about
// 330 MiB of 16-bit samples.
inline constexpr std::size_t MAX_DECODED_SAMPLES = std::size_t{30} * 60 * 48000 * 2;

// Decodes an OGG Vorbis file held in memory. Safe to call from any thread. A stream that declares or
// decodes to more than `sampleLimit` samples is refused with one warning naming it; so is one whose
// samples `budget` cannot hold besides what it holds already. The buffer keeps its share of the
// budget while it lives.
AudioBufferPtr decodeVorbis(std::span<const std::uint8_t> bytes, std::string_view name,
                            std::size_t sampleLimit = MAX_DECODED_SAMPLES,
                            DecodedSoundBudget& budget = DecodedSoundBudget::process());

}  // namespace core::media
