#pragma once

#include <cstdint>
#include <vector>

namespace test_support {

// An Ogg Vorbis stream, stereo at 48 kHz, whose audio is `packets` one-byte packets: each decodes to
// a long block of silence, so a small file decodes to many samples. The last page declares
// `declaredFrames` samples per channel as the stream's length, whatever the packets decode to.
std::vector<std::uint8_t> oggOfSilentPackets(int packets, std::int64_t declaredFrames);

}  // namespace test_support
