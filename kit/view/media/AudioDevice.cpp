#include "kit/view/media/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

#include "kit/core/app/MainQueue.h"
#include "kit/core/utils/Log.h"
#include "kit/view/media/SoundChannel.h"

namespace view::media {

namespace {

constexpr const char* CLASS_NAME = "view.media.Sound";
constexpr int CHUNK_FRAMES = 1024;

// The value taken to the nearest end of low..high; not a number gives `otherwise`.
double clamped(double value, double low, double high, double otherwise) {
    return std::isnan(value) ? otherwise : std::clamp(value, low, high);
}

// The mixer calls this with every piece of the channel's sound it mixes: counting the bytes gives
// the channel's position on the sound's own timing, with or without a real device.
void countPlayedBytes(int, void*, int length, void* counter) noexcept {
    static_cast<std::atomic<std::uint64_t>*>(counter)->fetch_add(static_cast<std::uint64_t>(length),
                                                                 std::memory_order_relaxed);
}

bool openMixer(const AudioFormat& format) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // No changes allowed: SDL converts to the device, so the format we mix in is the one we asked for.
    if (Mix_OpenAudioDevice(format.frequency, AUDIO_S16SYS, format.channels, CHUNK_FRAMES, nullptr, 0) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

bool openDummyMixer(const AudioFormat& format) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool opened = openMixer(format);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return opened;
}

}  // namespace

struct AudioDevice::Slot {
    std::shared_ptr<SoundChannel> owner;
    Mix_Chunk chunk{};
    // Counts the starts on this channel; a finish report of an earlier start is stale.
    std::atomic<std::uint64_t> generation{0};
    std::atomic<std::uint64_t> playedBytes{0};
};

std::atomic<AudioDevice*> AudioDevice::openDevice_{nullptr};

AudioDevice& AudioDevice::instance() {
    static AudioDevice device;
    return device;
}

AudioDevice::AudioDevice() : slots_(std::make_unique<Slot[]>(CHANNEL_COUNT)) {
    // Finish reports go to the main queue, which must outlive the device: constructed first, it is
    // destroyed after it.
    core::app::MainQueue::instance();
    opened_ = open();
}

AudioDevice::~AudioDevice() {
    close();
}

bool AudioDevice::open() {
    if (!openMixer(format_)) {
        const std::string reason = SDL_GetError();
        core::utils::Log::warn(CLASS_NAME, "No audio device (" + reason + "); sound plays silently");
        if (!openDummyMixer(format_)) return false;
    }
    Mix_AllocateChannels(CHANNEL_COUNT);
    openDevice_.store(this);
    Mix_ChannelFinished(onChannelFinished);
    return true;
}

void AudioDevice::close() {
    if (!opened_) return;
    Mix_ChannelFinished(nullptr);
    openDevice_.store(nullptr);
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    opened_ = false;
}

int AudioDevice::reserve(std::shared_ptr<SoundChannel> owner) {
    if (!opened_) return -1;
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel) {
        if (!slots_[channel].owner) {
            slots_[channel].owner = std::move(owner);
            return channel;
        }
    }
    return -1;
}

void AudioDevice::release(int channel) {
    halt(channel);
    // The owner may be the last reference to the caller's channel: let it go last.
    auto owner = std::exchange(slots_[channel].owner, nullptr);
}

void AudioDevice::stopAll() {
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel) {
        if (const auto owner = slots_[channel].owner) owner->stop();
    }
}

void AudioDevice::halt(int channel) {
    Slot& slot = slots_[channel];
    // A report of what played until now carries the old generation and is dropped.
    Mix_HaltChannel(channel);
    slot.generation.fetch_add(1);
    Mix_UnregisterAllEffects(channel);
}

void AudioDevice::start(int channel, std::span<const std::uint8_t> pcm, int repeats, const SoundTransform& transform) {
    Slot& slot = slots_[channel];
    halt(channel);
    slot.playedBytes.store(0);
    const std::size_t largest = std::numeric_limits<Uint32>::max() / format_.bytesPerFrame() * format_.bytesPerFrame();
    const auto length = static_cast<Uint32>(std::min(pcm.size(), largest));
    const auto finishNow = [this, channel, &slot] {
        core::app::MainQueue::instance().post(
            [this, channel, generation = slot.generation.load()] { deliverFinished(channel, generation); });
    };
    // The mixer would spin on an empty chunk: an empty playback has finished at once.
    if (length == 0) return finishNow();
    slot.chunk = Mix_Chunk{0, const_cast<Uint8*>(pcm.data()), length, MIX_MAX_VOLUME};
    Mix_RegisterEffect(channel, countPlayedBytes, nullptr, &slot.playedBytes);
    applyTransform(channel, transform);
    // A playback the mixer refuses never reports its end: it ends here, so its slot comes free again.
    if (Mix_PlayChannel(channel, &slot.chunk, std::max(0, repeats)) < 0) finishNow();
}

void AudioDevice::applyTransform(int channel, const SoundTransform& transform) {
    Mix_Volume(channel, static_cast<int>(std::lround(clamped(transform.volume, 0, 1, 0) * MIX_MAX_VOLUME)));
    const double pan = clamped(transform.pan, -1, 1, 0);
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0, 1 - pan)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0, 1 + pan)));
    Mix_SetPanning(channel, left, right);
}

std::uint64_t AudioDevice::playedBytes(int channel) const {
    return slots_[channel].playedBytes.load();
}

void AudioDevice::onChannelFinished(int channel) noexcept {
    AudioDevice* device = openDevice_.load();
    if (device == nullptr || channel < 0 || channel >= CHANNEL_COUNT) return;
    const std::uint64_t generation = device->slots_[channel].generation.load();
    // The mixer's thread calls this from C: a report that finds no memory is lost, and its channel
    // stays reserved until its sound channel is stopped or released.
    try {
        core::app::MainQueue::instance().post(
            [device, channel, generation] { device->deliverFinished(channel, generation); });
    } catch (const std::exception&) {
        return;
    }
}

void AudioDevice::deliverFinished(int channel, std::uint64_t generation) {
    Slot& slot = slots_[channel];
    if (!slot.owner || slot.generation.load() != generation) return;
    const auto owner = slot.owner;
    owner->segmentFinished();
}

}  // namespace view::media
