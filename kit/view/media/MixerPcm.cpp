#include "kit/view/media/MixerPcm.h"

#include <SDL.h>

#include <algorithm>
#include <memory>

namespace view::media {

namespace {

struct AudioStreamDeleter {
    void operator()(SDL_AudioStream* stream) const { SDL_FreeAudioStream(stream); }
};
using AudioStream = std::unique_ptr<SDL_AudioStream, AudioStreamDeleter>;

// The converter takes its input in pieces whose size fits an int.
constexpr std::size_t PIECE_BYTES = std::size_t{1} << 20;

bool putAll(SDL_AudioStream* stream, const std::vector<std::int16_t>& samples) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(samples.data());
    const std::size_t total = samples.size() * sizeof(std::int16_t);
    for (std::size_t at = 0; at < total; at += PIECE_BYTES) {
        const auto piece = static_cast<int>(std::min(PIECE_BYTES, total - at));
        if (SDL_AudioStreamPut(stream, bytes + at, piece) != 0) return false;
    }
    return SDL_AudioStreamFlush(stream) == 0;
}

}  // namespace

MixerPcm convertForMixer(const core::media::AudioBuffer& buffer, const AudioFormat& format) {
    if (buffer.samples.empty() || buffer.channels <= 0 || buffer.channels > 255 || buffer.sampleRate <= 0) {
        return nullptr;
    }
    AudioStream stream(SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(buffer.channels), buffer.sampleRate,
                                          AUDIO_S16SYS, static_cast<Uint8>(format.channels), format.frequency));
    if (!stream || !putAll(stream.get(), buffer.samples)) return nullptr;

    const auto available = static_cast<std::size_t>(std::max(0, SDL_AudioStreamAvailable(stream.get())));
    auto pcm = std::make_shared<std::vector<std::uint8_t>>(available);
    const int got = SDL_AudioStreamGet(stream.get(), pcm->data(), static_cast<int>(available));
    if (got <= 0) return nullptr;
    const std::size_t whole = static_cast<std::size_t>(got) / format.bytesPerFrame() * format.bytesPerFrame();
    if (whole == 0) return nullptr;
    pcm->resize(whole);
    return pcm;
}

}  // namespace view::media
