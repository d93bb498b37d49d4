#pragma once

#include <memory>
#include <string>

#include "kit/core/media/AudioBuffer.h"
#include "kit/view/events/EventDispatcher.h"

namespace view::media {

class Sound;
using SoundPtr = std::shared_ptr<Sound>;

// A sound of the display side: the decoded audio it plays, or none. A sound made without data plays
// nothing.
class Sound : public events::EventDispatcher {
public:
    static constexpr const char* CLASS_NAME = "view.media.Sound";

    Sound() = default;
    explicit Sound(core::media::AudioBufferPtr buffer) : buffer_(std::move(buffer)) {}

    // A sound without data.
    static SoundPtr create() { return std::make_shared<Sound>(); }
    // A sound of the decoded audio; a null buffer gives a sound without data.
    static SoundPtr fromAudioBuffer(core::media::AudioBufferPtr buffer) {
        return std::make_shared<Sound>(std::move(buffer));
    }

    // The decoded audio, or null for a sound without data.
    const core::media::AudioBufferPtr& buffer() const { return buffer_; }
    bool hasData() const { return buffer_ != nullptr; }

private:
    core::media::AudioBufferPtr buffer_;
};

}  // namespace view::media
