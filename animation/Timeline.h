#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/core/Callback.h"
#include "kit/core/Value.h"
#include "kit/view/display/FrameLabel.h"
#include "kit/view/display/FrameScript.h"
#include "kit/view/display/Scene.h"
#include "kit/view/display/TimelineInterface.h"

namespace view::display {

class MovieClip;
class Sprite;

// The play-head of a movie clip: which frame is current, advancing it by elapsed time at the frame
// rate, frame scripts, labels and navigation. It builds no display content: whenever the frame to show
// changes it calls enterFrame(frame), and a subclass builds that frame.
//
// Time counts in whole milliseconds: a frame lasts 1000 / frameRate ms, truncated, and the remainder
// of each step carries over to the next.
class Timeline : public TimelineInterface, public std::enable_shared_from_this<Timeline> {
public:
    using ScriptMap = std::map<int, FrameScript::Function>;

    static std::shared_ptr<Timeline> create() { return std::make_shared<Timeline>(); }

    Timeline() = default;
    Timeline(const Timeline&) = delete;
    Timeline& operator=(const Timeline&) = delete;

    // Frames per second; without a rate every step advances one frame.
    std::optional<double> frameRate;
    // Filled by the subclass before the clip attaches the timeline.
    std::optional<std::vector<Scene>> scenes;
    std::optional<std::vector<FrameScript>> scripts;

    int _currentFrame = 1;
    std::optional<std::string> _currentFrameLabel;
    std::optional<std::string> _currentLabel;
    // All labels of all scenes, in scene order (ascending frames within a scene).
    std::vector<FrameLabel> _currentLabels;
    std::optional<Scene> _currentScene;
    // Frame number (from 1) to the script run when that frame is entered.
    std::optional<ScriptMap> _frameScripts;
    int _framesLoaded = 1;
    int _frameTime = 0;
    bool _isPlaying = false;
    // The last frame whose script step was taken; -1 after every navigation.
    int _lastFrameScriptEval = -1;
    // The last frame handed to enterFrame.
    int _lastFrameUpdate = -1;
    // The clip owns the timeline, so the link back is weak.
    std::weak_ptr<MovieClip> _scope;
    int _timeElapsed = 0;
    int _totalFrames = 1;

    // Hooks for subclasses; empty here.
    // Called once, at the end of _attachMovieClip.
    virtual void attachMovieClip(const std::shared_ptr<MovieClip>& movieClip);
    // Called with the frame number (from 1) whenever the frame to show changes.
    virtual void enterFrame(int currentFrame);
    // Called by sprite symbols for a sprite that is not a movie clip.
    virtual void initializeSprite(const std::shared_ptr<Sprite>& sprite);

    void _attachMovieClip(const std::shared_ptr<MovieClip>& movieClip) override;
    void _addFrameScript(int index, core::Callback<void()> method) override;
    void _enterFrame(int deltaTime) override;
    // False when a script navigated or the clip is no longer playing.
    bool _evaluateFrameScripts(int advanceToFrame);
    // The frame that elapsed time leads to; consumes whole frames of the accumulated time.
    int _getNextFrame(int deltaTime);
    void _goto(int frame);
    void _gotoAndPlay(const core::Value& frame, const std::string& scene) override;
    void _gotoAndStop(const core::Value& frame, const std::string& scene) override;
    void _nextFrame() override;
    void _prevFrame() override;
    void _nextScene() {}
    void _prevScene() {}
    void _play() override;
    void _stop() override;
    // A whole number is a frame; a text is a label name.
    int _resolveFrameReference(const core::Value& frame) const;
    void _updateFrameLabel();
    void _updateSymbol(int frame);

    int currentFrame() const override { return _currentFrame; }
    std::optional<std::string> currentFrameLabel() const override { return _currentFrameLabel; }
    std::optional<std::string> currentLabel() const override { return _currentLabel; }
    std::vector<FrameLabel> currentLabels() const override { return _currentLabels; }
    std::optional<Scene> currentScene() const override { return _currentScene; }
    std::vector<Scene> sceneList() const override;
    int framesLoaded() const override { return _framesLoaded; }
    int totalFrames() const override { return _totalFrames; }
    bool isPlaying() const override { return _isPlaying; }

    // Milliseconds per frame for a rate. A rate of 0, a negative one or one above 1000 would give no
    // usable frame time, so anything below 1 ms counts as 1 ms.
    static int frameTimeFor(double frameRate);
};

}  // namespace view::display
