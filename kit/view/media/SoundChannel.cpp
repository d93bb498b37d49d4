/*
 * Plays one sound's samples on a reserved mixer channel and tracks where it is. After the data is
 * ready, each request is played as one or two device segments: one from the requested offset, then
 * the remaining loops as one repeating segment from the loop start. The device's finish reports
 * arrive in segmentFinished(). Position is derived from the bytes the mixer has taken.
 */
#include "kit/view/media/SoundChannel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kit/view/events/Event.h"
#include "kit/view/media/AudioDevice.h"
#include "kit/view/media/SoundData.h"

namespace view::media {

SoundChannel::SoundChannel(std::shared_ptr<SoundData> data, const AudioFormat& format, double startTime,
                           const SoundTransform& transform)
    : data_(std::move(data)), format_(format), startTime_(startTime), transform_(transform) {}

void SoundChannel::begin(int mixerChannel, int plays) {
    mixerChannel_ = mixerChannel;
    plays_ = plays;
    // The reserved mixer channel keeps this channel alive until it is released, so the wait needs
    // no strong reference of its own.
    data_->whenReady([weak = weak_from_this()] {
        if (const auto channel = weak.lock()) channel->startPlaying();
    });
}

void SoundChannel::startPlaying() {
    // A channel stopped while waiting for its data never starts.
    if (!active()) return;
    started_ = true;
    // loopStart_ is the byte offset every later loop restarts from. A position set while waiting
    // moves only the first play.
    loopStart_ = offsetAt(startTime_);
    playFrom(pendingPosition_ ? offsetAt(*pendingPosition_) : loopStart_, plays_);
}

void SoundChannel::stop() {
    if (!active()) return;
    // Reading the position before release keeps the count of played bytes, which belongs to the
    // mixer channel.
    endPosition_ = position();
    AudioDevice::instance().release(std::exchange(mixerChannel_, -1));
}

double SoundChannel::position() const {
    if (!active()) return endPosition_;
    if (!started_) return std::max(0.0, pendingPosition_.value_or(startTime_));
    return millisecondsAt(currentOffset());
}

void SoundChannel::setPosition(double milliseconds) {
    if (!active()) return;
    if (!started_) {
        pendingPosition_ = milliseconds;
        return;
    }
    // Restarting from the new offset carries over the plays still owed, including the current one.
    playFrom(offsetAt(milliseconds), remainingPlays());
}

void SoundChannel::setSoundTransform(const SoundTransform& transform) {
    transform_ = transform;
    if (started_ && active()) AudioDevice::instance().applyTransform(mixerChannel_, transform_);
}

void SoundChannel::playFrom(std::size_t from, int plays) {
    // Starting at the loop start, one segment repeated plays - 1 times covers everything. From
    // elsewhere, the rest of the sound plays once and the other loops wait. For example, with 3
    // plays, playsAfterSegment_ becomes 2, later played as one segment with 1 repeat.
    if (from == loopStart_) {
        playsAfterSegment_ = 0;
        playSegment(from, plays - 1);
        return;
    }
    playsAfterSegment_ = plays - 1;
    playSegment(from, 0);
}

void SoundChannel::playSegment(std::size_t from, int repeats) {
    segmentStart_ = from;
    // An empty segment plays once, however often it was asked to repeat.
    segmentRepeats_ = from < pcm().size() ? repeats : 0;
    AudioDevice::instance().start(mixerChannel_, pcm().bytes.subspan(from), segmentRepeats_, transform_);
}

void SoundChannel::segmentFinished() {
    if (playsAfterSegment_ > 0) {
        // All queued plays go into one segment, so a third segment is never needed.
        playSegment(loopStart_, std::exchange(playsAfterSegment_, 0) - 1);
        return;
    }
    endPosition_ = millisecondsAt(pcm().size());
    // The device's deliverFinished holds its own reference to this channel, so the object survives
    // release. Listeners of the event then see the channel already ended.
    AudioDevice::instance().release(std::exchange(mixerChannel_, -1));
    dispatchEvent(events::Event(events::Event::SOUND_COMPLETE));
}

int SoundChannel::remainingPlays() const {
    const std::size_t segmentLength = pcm().size() - segmentStart_;
    const std::uint64_t played = AudioDevice::instance().playedBytes(mixerChannel_);
    const auto finishedLoops =
        static_cast<int>(std::min<std::uint64_t>(segmentLength == 0 ? 0 : played / segmentLength, segmentRepeats_));
    return segmentRepeats_ - finishedLoops + 1 + playsAfterSegment_;
}

std::size_t SoundChannel::currentOffset() const {
    const std::size_t segmentLength = pcm().size() - segmentStart_;
    if (segmentLength == 0) return segmentStart_;
    const std::uint64_t played = AudioDevice::instance().playedBytes(mixerChannel_);
    const std::uint64_t total = segmentLength * static_cast<std::uint64_t>(segmentRepeats_ + 1);
    // At the very end of the last repeat the position is the end of the sound, not its loop start.
    if (played >= total) return pcm().size();
    // For example, with a segment starting at 200 and 1000 bytes long, 1500 bytes played gives
    // offset 200 + 500 = 700.
    return segmentStart_ + static_cast<std::size_t>(played % segmentLength);
}

std::size_t SoundChannel::offsetAt(double milliseconds) const {
    // Zero, negative and NaN times all map to the start.
    if (!(milliseconds > 0)) return 0;
    const double bytes = std::floor(milliseconds * format_.bytesPerMillisecond());
    if (bytes >= static_cast<double>(pcm().size())) return pcm().size();
    const auto offset = static_cast<std::size_t>(bytes);
    // This rounds down to a whole frame. At 44100 Hz stereo (176.4 bytes per ms), 2.5 ms gives 441
    // bytes, then 440.
    return offset - offset % format_.bytesPerFrame();
}

double SoundChannel::millisecondsAt(std::size_t offset) const {
    // For example, 176400 bytes at 176.4 bytes per ms give 1000 ms.
    return static_cast<double>(offset) / format_.bytesPerMillisecond();
}

const MixerPcm& SoundChannel::pcm() const {
    return data_->pcm();
}

}  // namespace view::media
