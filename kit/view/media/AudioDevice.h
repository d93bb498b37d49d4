#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "kit/view/media/AudioFormat.h"
#include "kit/view/media/SoundTransform.h"

namespace view::media {

class SoundChannel;

// The process's one audio output: the mixer over the system's audio device, opened on first use and
// closed at exit. Where no device opens, SDL's dummy driver takes its place after one warning, so
// channels still play through on their own timing, silently.
//
// Mixer channels are reserved by sound channels and held for them until released; a reserved
// channel keeps its owner alive, so a sound plays on when nobody holds its channel. The mixer
// reports a finished playback on the audio thread; that report only posts to the main queue, where
// the owner learns of it. Main thread only, except where said.
class AudioDevice {
public:
    static constexpr int CHANNEL_COUNT = 32;

    static AudioDevice& instance();

    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    const AudioFormat& format() const { return format_; }

    // A free mixer channel, held for `owner` until released; -1 when all are taken.
    int reserve(std::shared_ptr<SoundChannel> owner);
    // Stops the channel without a finish report and frees it.
    void release(int channel);
    // Stops every sound channel that holds a mixer channel.
    void stopAll();

    // Plays `pcm` (in format()) on a reserved channel, then `repeats` more times; what played there
    // stops without a finish report. The owner hears of the end through its segmentFinished(). The
    // bytes must stay alive until the channel is started again or released.
    void start(int channel, std::span<const std::uint8_t> pcm, int repeats, const SoundTransform& transform);
    // Applies volume and pan at once to what plays on the channel.
    void applyTransform(int channel, const SoundTransform& transform);
    // Bytes of the current start that the mixer has taken so far (all repeats together).
    std::uint64_t playedBytes(int channel) const;

private:
    struct Slot;

    AudioDevice();
    bool open();
    void close();
    void halt(int channel);
    void deliverFinished(int channel, std::uint64_t generation);
    static void onChannelFinished(int channel) noexcept;

    // The open device, for the mixer's finish callback, which carries no user data.
    static std::atomic<AudioDevice*> openDevice_;

    AudioFormat format_;
    bool opened_ = false;
    std::unique_ptr<Slot[]> slots_;
};

}  // namespace view::media
