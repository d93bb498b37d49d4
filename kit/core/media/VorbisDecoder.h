#pragma once

#include <cstdint>
#include <span>

#include "kit/core/media/AudioBuffer.h"

namespace core::media {

// Decodes an OGG Vorbis file held in memory. Safe to call from any thread.
AudioBufferPtr decodeVorbis(std::span<const std::uint8_t> bytes);

}  // namespace core::media
