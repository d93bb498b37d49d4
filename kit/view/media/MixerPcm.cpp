/*
 * Produces samples in the mixer's format from a decoded buffer. It first checks that SDL can build
 * a converter for the buffer's layout and rate. Buffers already in the mixer's rate and channels
 * are reused in place. Any other buffer is copied and converted with SDL's in-place audio
 * converter. In both cases the result is trimmed to whole frames and paired with a shared owner
 * that keeps its bytes alive.
 */
#include "kit/view/media/MixerPcm.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace view::media {

namespace {

std::span<const std::uint8_t> wholeFrames(std::span<const std::uint8_t> bytes, const AudioFormat& format) {
    // This drops a trailing partial frame: with 4-byte stereo frames, 10 bytes become 8.
    return bytes.first(bytes.size() / format.bytesPerFrame() * format.bytesPerFrame());
}

bool buildConverter(SDL_AudioCVT& converter, const core::media::AudioBuffer& buffer, const AudioFormat& format) {
    // SDL takes channel counts as an 8-bit value, so more than 255 cannot be described.
    if (buffer.samples.empty() || buffer.channels <= 0 || buffer.channels > 255 || buffer.sampleRate <= 0) {
        return false;
    }
    // SDL_BuildAudioCVT returns a negative value on failure, and 0 or 1 when the conversion is
    // possible.
    return SDL_BuildAudioCVT(&converter, AUDIO_S16SYS, static_cast<Uint8>(buffer.channels), buffer.sampleRate,
                             AUDIO_S16SYS, static_cast<Uint8>(format.channels), format.frequency) >= 0;
}

MixerPcm converted(const core::media::AudioBuffer& buffer, const AudioFormat& format) {
    SDL_AudioCVT converter;
    if (!buildConverter(converter, buffer, format)) return {};
    const std::size_t inputBytes = buffer.samples.size() * sizeof(std::int16_t);
    // SDL converts in place within an int length, and the buffer must hold inputBytes times
    // len_mult. Inputs whose product would pass the int range are refused.
    if (inputBytes > static_cast<std::size_t>(std::numeric_limits<int>::max() / std::max(1, converter.len_mult))) {
        return {};
    }
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(inputBytes * static_cast<std::size_t>(converter.len_mult));
    // The copy sits at the front of a buffer big enough for the conversion's largest intermediate
    // size.
    std::memcpy(bytes->data(), buffer.samples.data(), inputBytes);
    converter.buf = bytes->data();
    converter.len = static_cast<int>(inputBytes);
    if (SDL_ConvertAudio(&converter) != 0) return {};
    // len_cvt is the converted length, so the spare room is cut away.
    bytes->resize(static_cast<std::size_t>(std::max(0, converter.len_cvt)));
    bytes->shrink_to_fit();
    return {bytes, wholeFrames(*bytes, format)};
}

}  // namespace

bool inMixerFormat(const core::media::AudioBuffer& buffer, const AudioFormat& format) {
    return buffer.channels == format.channels && buffer.sampleRate == format.frequency;
}

bool canConvertForMixer(const core::media::AudioBuffer& buffer, const AudioFormat& format) {
    SDL_AudioCVT converter;
    return buildConverter(converter, buffer, format);
}

MixerPcm convertForMixer(const core::media::AudioBufferPtr& buffer, const AudioFormat& format) {
    // This check also runs for buffers already in format, so empty samples still give an empty
    // result.
    if (!buffer || !canConvertForMixer(*buffer, format)) return {};
    if (inMixerFormat(*buffer, format)) {
        const auto samples = std::as_bytes(std::span(buffer->samples));
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(samples.data()),
                                                  samples.size());
        // The buffer itself is the owner here, so the samples stay valid while any playback holds
        // them.
        return {buffer, wholeFrames(bytes, format)};
    }
    return converted(*buffer, format);
}

}  // namespace view::media
