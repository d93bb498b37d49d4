#pragma once

#include <cstddef>
#include <memory>

#include "kit/view/events/EventDispatcher.h"
#include "kit/view/media/AudioFormat.h"
#include "kit/view/media/MixerPcm.h"
#include "kit/view/media/SoundTransform.h"

namespace view::media {

class SoundChannel;
using SoundChannelPtr = std::shared_ptr<SoundChannel>;

// One playback of a sound, made by Sound::play. It plays through its loops on a mixer channel and
// then dispatches "soundComplete" on the main thread (when the main queue is drained). Once stopped
// or complete it holds its last position and plays no more.
class SoundChannel : public events::EventDispatcher {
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

    SoundChannel(MixerPcm pcm, const AudioFormat& format, double startTime, const SoundTransform& transform);

    bool playing() const { return mixerChannel_ >= 0; }
    // Starts `plays` plays from loopStart_ on the reserved mixer channel.
    void begin(int mixerChannel, int plays);
    void playSegment(std::size_t from, int repeats);
    void segmentFinished();
    // Plays still to come, the current one included.
    int remainingPlays() const;
    std::size_t currentOffset() const;
    std::size_t offsetAt(double milliseconds) const;
    double millisecondsAt(std::size_t offset) const;

    MixerPcm pcm_;
    AudioFormat format_;
    // Byte offsets into pcm_: where every loop starts, and where the current segment started.
    std::size_t loopStart_;
    std::size_t segmentStart_;
    int segmentRepeats_ = 0;
    // Whole loops to play after the current segment, once a position set mid-loop has split one.
    int playsAfterSegment_ = 0;
    int mixerChannel_ = -1;
    SoundTransform transform_;
    double endPosition_ = 0;
};

}  // namespace view::media
