#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/core/Value.h"
#include "kit/core/app/Future.h"
#include "kit/core/media/DecodedSoundBudget.h"
#include "kit/core/utils/Bytes.h"

namespace core::media {

class AudioBuffer;
using AudioBufferPtr = std::shared_ptr<AudioBuffer>;

// Decoded sound: interleaved signed 16-bit PCM samples in the machine's byte order.
class AudioBuffer final : public Object {
public:
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 16;
    std::vector<std::int16_t> samples;
    // The part of the process's decoded-sound budget the samples take (none for a buffer made by hand).
    DecodedSoundBudget::Share budgetShare;

    std::string className() const override { return "core.media.AudioBuffer"; }

    // Samples per channel.
    std::size_t frameCount() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }

    // Decodes an OGG Vorbis file held in bytes; null for null bytes, damaged headers, a stream that
    // yields no samples, or one over the decoding budget of a stream or of the process (refused with a
    // warning naming it by `name`).
    static AudioBufferPtr fromBytes(const utils::BytesPtr& bytes, std::string_view name = "from bytes");
    // Reads and decodes a file at once; null when it is missing, empty or undecodable.
    static AudioBufferPtr fromFile(const std::string& path);
    // Reads (with byte progress) and decodes on the worker thread. A missing or empty file fails
    // with the reader's text; an undecodable one, or one over the budget, with "Cannot decode audio " + path.
    static app::Future<AudioBufferPtr> loadFromFile(const std::string& path);
    // Tries the files in order and completes with the first that reads and decodes; fails with
    // "Cannot decode audio from any of " + the paths joined by ", " when none does.
    static app::Future<AudioBufferPtr> loadFromFiles(const std::vector<std::string>& paths);
};

}  // namespace core::media
