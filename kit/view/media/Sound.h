#pragma once

#include <memory>
#include <optional>

#include "kit/core/media/AudioBuffer.h"
#include "kit/view/events/EventDispatcher.h"
#include "kit/view/media/SoundChannel.h"
#include "kit/view/media/SoundTransform.h"

namespace view::media {

class Sound;
using SoundPtr = std::shared_ptr<Sound>;
class SoundData;

// A sound of the display side: the decoded audio it plays, or none. A sound made without data plays
// nothing.
class Sound : public events::EventDispatcher {
public:
    static constexpr const char* CLASS_NAME = "view.media.Sound";
    // How many channels may play at once, over all sounds.
    static constexpr int MAX_CHANNELS = 32;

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
    bool hasData() const { return buffer_ != nullptr && !buffer_->samples.empty(); }

    // Duration in milliseconds; 0 without data.
    double length() const;

    // Starts playing `startTime` milliseconds into the sound, `loops` times in all (0 and 1 both play
    // once), each loop from `startTime` again; the channel takes a copy of `transform` (full volume,
    // centred, when none is given). Null when the sound has no data or all channels are playing. A
    // start time at or past the end plays nothing and completes at once. A sound whose rate or
    // channels differ from the mixer's starts once its one conversion, begun by its first play, is
    // done; its channel counts as playing meanwhile.
    SoundChannelPtr play(double startTime = 0, int loops = 0, std::optional<SoundTransform> transform = std::nullopt);

private:
    const std::shared_ptr<SoundData>& data();

    core::media::AudioBufferPtr buffer_;
    std::shared_ptr<SoundData> data_;
};

}  // namespace view::media
