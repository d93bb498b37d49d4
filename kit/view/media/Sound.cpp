#include "kit/view/media/Sound.h"

#include <algorithm>

#include "kit/view/media/AudioDevice.h"

namespace view::media {

static_assert(Sound::MAX_CHANNELS == AudioDevice::CHANNEL_COUNT);

double Sound::length() const {
    if (!hasData() || buffer_->sampleRate <= 0) return 0;
    return static_cast<double>(buffer_->frameCount()) * 1000.0 / buffer_->sampleRate;
}

SoundChannelPtr Sound::play(double startTime, int loops, std::optional<SoundTransform> transform) {
    if (!hasData()) return nullptr;
    const MixerPcm& pcm = mixerPcm();
    if (!pcm) return nullptr;

    AudioDevice& device = AudioDevice::instance();
    SoundChannelPtr channel(new SoundChannel(pcm, device.format(), startTime, transform.value_or(SoundTransform())));
    const int mixerChannel = device.reserve(channel);
    if (mixerChannel < 0) return nullptr;
    channel->begin(mixerChannel, std::max(1, loops));
    return channel;
}

const MixerPcm& Sound::mixerPcm() {
    if (!mixerPcm_) mixerPcm_ = convertForMixer(*buffer_, AudioDevice::instance().format());
    return *mixerPcm_;
}

}  // namespace view::media
