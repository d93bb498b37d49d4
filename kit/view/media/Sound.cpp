/*
 * Plays a sound by creating a channel, reserving a mixer channel for it and starting it on the
 * shared sound data.
 */
#include "kit/view/media/Sound.h"

#include <algorithm>

#include "kit/view/media/AudioDevice.h"
#include "kit/view/media/SoundData.h"

namespace view::media {

static_assert(Sound::MAX_CHANNELS == AudioDevice::CHANNEL_COUNT);

double Sound::length() const {
    if (!hasData() || buffer_->sampleRate <= 0) return 0;
    // For example, 44100 frames at 44100 Hz give 1000 ms.
    return static_cast<double>(buffer_->frameCount()) * 1000.0 / buffer_->sampleRate;
}

SoundChannelPtr Sound::play(double startTime, int loops, std::optional<SoundTransform> transform) {
    if (!hasData() || !data()->playable()) return nullptr;
    AudioDevice& device = AudioDevice::instance();
    SoundChannelPtr channel(new SoundChannel(data_, device.format(), startTime, transform.value_or(SoundTransform())));
    const int mixerChannel = device.reserve(channel);
    // When every mixer channel is taken, the new channel is dropped unreserved.
    if (mixerChannel < 0) return nullptr;
    // Loop counts below 1 become a single play.
    channel->begin(mixerChannel, std::max(1, loops));
    return channel;
}

const std::shared_ptr<SoundData>& Sound::data() {
    // The data is created lazily on first use and shared by every channel of this sound, so its
    // conversion happens once.
    if (!data_) data_ = std::make_shared<SoundData>(buffer_, AudioDevice::instance().format());
    return data_;
}

}  // namespace view::media
