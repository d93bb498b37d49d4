#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "kit/view/events/EventDispatcher.h"
#include "kit/view/media/AudioFormat.h"
#include "kit/view/media/MixerPcm.h"
#include "kit/view/media/SoundTransform.h"

namespace view::media {

class SoundChannel;
using SoundChannelPtr = std::shared_ptr<SoundChannel>;
class SoundData;

// One playback of a sound, made by Sound::play. It plays through its loops on a mixer channel and
// then dispatches "soundComplete" on the main thread (when the main queue is drained). Once stopped
// or complete it holds its last position and plays no more.
class SoundChannel : public events::EventDispatcher, public std::enable_shared_from_this<SoundChannel> {
public:
    static constexpr const char* CLASS_NAME = "view.media.SoundChannel";

    ~SoundChannel() override = default;

    // Stops the playback for good; no "soundComplete" follows. Nothing happens when it has ended.
    void stop();

    // Milliseconds into the sound of what plays now; each loop starts again at the start time.
    double position() const;
    // Goes on playing from `milliseconds` into the sound; the loops after the current one start again
    // at the start time. Ignored once the channel has stopped or completed.
    void setPosition(double milliseconds);

    SoundTransform soundTransform() const { return transform_; }
    // Takes effect on the playing sound at once.
    void setSoundTransform(const SoundTransform& transform);

private:
    friend class Sound;
    friend class AudioDevice;

    SoundChannel(std::shared_ptr<SoundData> data, const AudioFormat& format, double startTime,
                 const SoundTransform& transform);

    // Holds a mixer channel: reserved, waiting for the sound's samples or playing them.
    bool active() const { return mixerChannel_ >= 0; }
    // Plays `plays` times on the reserved mixer channel, as soon as the samples are ready.
    void begin(int mixerChannel, int plays);
    void startPlaying();
    void playFrom(std::size_t from, int plays);
    void playSegment(std::size_t from, int repeats);
    void segmentFinished();
    // Plays still to come, the current one included.
    int remainingPlays() const;
    std::size_t currentOffset() const;
    std::size_t offsetAt(double milliseconds) const;
    double millisecondsAt(std::size_t offset) const;
    const MixerPcm& pcm() const;

    std::shared_ptr<SoundData> data_;
    AudioFormat format_;
    double startTime_;
    int plays_ = 1;
    // A position set before the samples were ready, taken up when they are.
    std::optional<double> pendingPosition_;
    bool started_ = false;
    // Byte offsets into the samples: where every loop starts, and where the current segment started.
    std::size_t loopStart_ = 0;
    std::size_t segmentStart_ = 0;
    int segmentRepeats_ = 0;
    // Whole loops to play after the current segment, once a position set mid-loop has split one.
    int playsAfterSegment_ = 0;
    int mixerChannel_ = -1;
    SoundTransform transform_;
    double endPosition_ = 0;
};

}  // namespace view::media
