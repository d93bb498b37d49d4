#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/core/Callback.h"
#include "kit/core/Value.h"
#include "kit/view/display/FrameLabel.h"
#include "kit/view/display/Scene.h"

namespace view::display {

class MovieClip;

// The play-head a movie clip forwards its frame interface to. Frames count from 1; a frame reference
// is a whole number or a label name.
class TimelineInterface {
public:
    virtual ~TimelineInterface() = default;

    // Binds the timeline to its clip; called once, by MovieClip::attachTimeline, before _play(). The
    // clip owns the timeline, so the timeline keeps only a weak link back.
    virtual void _attachMovieClip(const std::shared_ptr<MovieClip>& movieClip) = 0;
    // Advances by the milliseconds elapsed since the previous frame step.
    virtual void _enterFrame(int deltaMilliseconds) = 0;

    // `index` counts from 0; an empty method removes the script of that frame.
    virtual void _addFrameScript(int index, core::Callback<void()> method) = 0;
    virtual void _gotoAndPlay(const core::Value& frame, const std::string& scene) = 0;
    virtual void _gotoAndStop(const core::Value& frame, const std::string& scene) = 0;
    virtual void _nextFrame() = 0;
    virtual void _prevFrame() = 0;
    virtual void _play() = 0;
    virtual void _stop() = 0;

    virtual int currentFrame() const = 0;
    // The label of exactly the current frame.
    virtual std::optional<std::string> currentFrameLabel() const = 0;
    // The last label at or before the current frame.
    virtual std::optional<std::string> currentLabel() const = 0;
    virtual std::vector<FrameLabel> currentLabels() const = 0;
    virtual std::optional<Scene> currentScene() const = 0;
    virtual std::vector<Scene> sceneList() const = 0;
    virtual int framesLoaded() const = 0;
    virtual int totalFrames() const = 0;
    virtual bool isPlaying() const = 0;
};

}  // namespace view::display
