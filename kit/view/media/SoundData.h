#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "kit/core/media/AudioBuffer.h"
#include "kit/view/media/AudioFormat.h"
#include "kit/view/media/MixerPcm.h"

namespace view::media {

// The audio of one sound, shared by the sound and its channels: the decoded buffer and its samples
// in the mixer's format. A buffer already in that format is ready at once; any other is converted
// on the worker thread, once, when it is first needed, so that resampling a long piece of music
// never holds up the frame loop. Main thread only: the conversion does not keep it alive, so it is
// always released on the main thread.
class SoundData : public std::enable_shared_from_this<SoundData> {
public:
    SoundData(core::media::AudioBufferPtr buffer, const AudioFormat& format);

    const core::media::AudioBufferPtr& buffer() const { return buffer_; }
    bool hasData() const { return buffer_ != nullptr && !buffer_->samples.empty(); }
    // False when there is nothing to play, or the converter cannot take the buffer's layout.
    bool playable() const { return hasData() && convertible_ && !(ready_ && pcm_.empty()); }

    bool ready() const { return ready_; }
    // The samples in the mixer's format; empty before ready(), or when the conversion failed.
    const MixerPcm& pcm() const { return pcm_; }

    // Runs `then` once the samples are ready: at once when they are, else from the main queue after
    // the conversion, which starts with the first such call.
    void whenReady(std::function<void()> then);

private:
    void finishConversion(MixerPcm pcm);

    core::media::AudioBufferPtr buffer_;
    AudioFormat format_;
    bool convertible_;
    bool ready_ = false;
    bool converting_ = false;
    MixerPcm pcm_;
    std::vector<std::function<void()>> waiting_;
};

}  // namespace view::media
