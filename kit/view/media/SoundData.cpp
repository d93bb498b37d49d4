#include "kit/view/media/SoundData.h"

#include <utility>

#include "kit/core/app/MainQueue.h"
#include "kit/core/app/Worker.h"

namespace view::media {

SoundData::SoundData(core::media::AudioBufferPtr buffer, const AudioFormat& format)
    : buffer_(std::move(buffer)), format_(format), convertible_(hasData() && canConvertForMixer(*buffer_, format_)) {
    if (convertible_ && inMixerFormat(*buffer_, format_)) {
        pcm_ = convertForMixer(buffer_, format_);
        ready_ = true;
    }
}

void SoundData::whenReady(std::function<void()> then) {
    if (ready_) {
        then();
        return;
    }
    waiting_.push_back(std::move(then));
    if (std::exchange(converting_, true)) return;
    // The worker holds the sound data only weakly, so its last owner always lets go of it on the main
    // thread; a sound data dropped meanwhile drops the converted samples too.
    core::app::Worker::instance().run([weak = weak_from_this(), buffer = buffer_, format = format_] {
        MixerPcm pcm = convertForMixer(buffer, format);
        core::app::MainQueue::instance().post([weak, pcm = std::move(pcm)] {
            if (const auto self = weak.lock()) self->finishConversion(pcm);
        });
    });
}

void SoundData::finishConversion(MixerPcm pcm) {
    pcm_ = std::move(pcm);
    ready_ = true;
    converting_ = false;
    for (const auto& then : std::exchange(waiting_, {})) then();
}

}  // namespace view::media
