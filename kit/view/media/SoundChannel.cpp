#include "kit/view/media/SoundChannel.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "kit/view/events/Event.h"
#include "kit/view/media/AudioDevice.h"

namespace view::media {

SoundChannel::SoundChannel(MixerPcm pcm, const AudioFormat& format, double startTime, const SoundTransform& transform)
    : pcm_(std::move(pcm)),
      format_(format),
      loopStart_(offsetAt(startTime)),
      segmentStart_(loopStart_),
      transform_(transform) {}

void SoundChannel::begin(int mixerChannel, int plays) {
    mixerChannel_ = mixerChannel;
    playSegment(loopStart_, plays - 1);
}

void SoundChannel::stop() {
    if (!playing()) return;
    endPosition_ = position();
    AudioDevice::instance().release(std::exchange(mixerChannel_, -1));
}

double SoundChannel::position() const {
    if (!playing()) return endPosition_;
    return millisecondsAt(currentOffset());
}

void SoundChannel::setPosition(double milliseconds) {
    if (!playing()) return;
    const std::size_t from = offsetAt(milliseconds);
    const int plays = remainingPlays();
    if (from == loopStart_) {
        playsAfterSegment_ = 0;
        playSegment(from, plays - 1);
        return;
    }
    playsAfterSegment_ = plays - 1;
    playSegment(from, 0);
}

void SoundChannel::setSoundTransform(const SoundTransform& transform) {
    transform_ = transform;
    if (playing()) AudioDevice::instance().applyTransform(mixerChannel_, transform_);
}

void SoundChannel::playSegment(std::size_t from, int repeats) {
    segmentStart_ = from;
    // An empty segment plays once, however often it was asked to repeat.
    segmentRepeats_ = from < pcm_->size() ? repeats : 0;
    const std::span<const std::uint8_t> bytes(*pcm_);
    AudioDevice::instance().start(mixerChannel_, bytes.subspan(from), segmentRepeats_, transform_);
}

void SoundChannel::segmentFinished() {
    if (playsAfterSegment_ > 0) {
        playSegment(loopStart_, std::exchange(playsAfterSegment_, 0) - 1);
        return;
    }
    endPosition_ = millisecondsAt(pcm_->size());
    AudioDevice::instance().release(std::exchange(mixerChannel_, -1));
    dispatchEvent(events::Event(events::Event::SOUND_COMPLETE));
}

int SoundChannel::remainingPlays() const {
    const std::size_t segmentLength = pcm_->size() - segmentStart_;
    const std::uint64_t played = AudioDevice::instance().playedBytes(mixerChannel_);
    const auto finishedLoops =
        static_cast<int>(std::min<std::uint64_t>(segmentLength == 0 ? 0 : played / segmentLength, segmentRepeats_));
    return segmentRepeats_ - finishedLoops + 1 + playsAfterSegment_;
}

std::size_t SoundChannel::currentOffset() const {
    const std::size_t segmentLength = pcm_->size() - segmentStart_;
    if (segmentLength == 0) return segmentStart_;
    const std::uint64_t played = AudioDevice::instance().playedBytes(mixerChannel_);
    const std::uint64_t total = segmentLength * static_cast<std::uint64_t>(segmentRepeats_ + 1);
    // At the very end of the last repeat the position is the end of the sound, not its loop start.
    if (played >= total) return pcm_->size();
    return segmentStart_ + static_cast<std::size_t>(played % segmentLength);
}

std::size_t SoundChannel::offsetAt(double milliseconds) const {
    if (!(milliseconds > 0)) return 0;
    const double bytes = std::floor(milliseconds * format_.bytesPerMillisecond());
    if (bytes >= static_cast<double>(pcm_->size())) return pcm_->size();
    const auto offset = static_cast<std::size_t>(bytes);
    return offset - offset % format_.bytesPerFrame();
}

double SoundChannel::millisecondsAt(std::size_t offset) const {
    return static_cast<double>(offset) / format_.bytesPerMillisecond();
}

}  // namespace view::media
