#include "animation/Timeline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "kit/core/Error.h"
#include "kit/view/display/MovieClip.h"
#include "kit/view/errors/ArgumentError.h"

namespace view::display {

namespace {

// A script added through addFrameScript: the caller's function takes no clip.
FrameScript::Function makeScriptWrapper(core::Callback<void()> method) {
    return FrameScript::Function([method = std::move(method)](const std::shared_ptr<MovieClip>&) { method(); });
}

// Two scripts known at construction for the same frame: the earlier runs first.
FrameScript::Function makeCombinedScript(FrameScript::Function earlier, FrameScript::Function later) {
    return FrameScript::Function(
        [earlier = std::move(earlier), later = std::move(later)](const std::shared_ptr<MovieClip>& clip) {
            earlier(clip);
            later(clip);
        });
}

// Floor division; the divisor is positive.
std::int64_t divideRoundingDown(std::int64_t dividend, std::int64_t divisor) {
    const std::int64_t quotient = dividend / divisor;
    return (dividend % divisor != 0 && dividend < 0) ? quotient - 1 : quotient;
}

}  // namespace

void Timeline::attachMovieClip(const std::shared_ptr<MovieClip>&) {}

void Timeline::enterFrame(int) {}

void Timeline::initializeSprite(const std::shared_ptr<Sprite>&) {}

int Timeline::frameTimeFor(double rate) {
    const double milliseconds = std::trunc(1000.0 / rate);
    // A rate of 0 gives an infinite quotient, which stands for a frame time of 0.
    if (!std::isfinite(milliseconds) || milliseconds < 1.0) return 1;
    if (milliseconds > static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(milliseconds);
}

void Timeline::_attachMovieClip(const std::shared_ptr<MovieClip>& movieClip) {
    _scope = movieClip;
    _totalFrames = 0;
    _framesLoaded = 0;

    if (scenes && !scenes->empty()) {
        for (const Scene& scene : *scenes) {
            _totalFrames += scene.numFrames;
            _framesLoaded += scene.numFrames;
            _currentLabels.insert(_currentLabels.end(), scene.labels.begin(), scene.labels.end());
        }
        _currentScene = scenes->front();
    }

    if (scripts && !scripts->empty()) {
        _frameScripts.emplace();
        for (const FrameScript& frameScript : *scripts) {
            const auto existing = _frameScripts->find(frameScript.frame);
            if (existing != _frameScripts->end()) {
                existing->second = makeCombinedScript(existing->second, frameScript.script);
            } else {
                _frameScripts->emplace(frameScript.frame, frameScript.script);
            }
        }
    }

    attachMovieClip(movieClip);
}

void Timeline::_addFrameScript(int index, core::Callback<void()> method) {
    // The largest index has no frame number: it could never run.
    if (index < 0 || index == std::numeric_limits<int>::max()) return;
    const int frame = index + 1;
    if (!method) {
        if (_frameScripts) _frameScripts->erase(frame);
        return;
    }
    if (!_frameScripts) _frameScripts.emplace();
    (*_frameScripts)[frame] = makeScriptWrapper(std::move(method));
}

void Timeline::_enterFrame(int deltaTime) {
    if (_isPlaying) {
        const int next = _getNextFrame(deltaTime);
        if (next == _lastFrameScriptEval) return;
        if (_frameScripts) {
            if (next < _currentFrame) {
                // The play-head wrapped past the last frame: finish the run to the end first.
                if (!_evaluateFrameScripts(_totalFrames)) return;
                _currentFrame = 1;
            }
            if (!_evaluateFrameScripts(next)) return;
        } else {
            _currentFrame = next;
        }
    }
    _updateSymbol(_currentFrame);
}

bool Timeline::_evaluateFrameScripts(int advanceToFrame) {
    if (!_frameScripts) return true;
    // A script may drop the last reference to this timeline (by detaching it from its clip).
    const std::shared_ptr<Timeline> keepAlive = weak_from_this().lock();

    for (int frame = _currentFrame; frame <= advanceToFrame; ++frame) {
        if (frame == _lastFrameScriptEval) continue;
        _lastFrameScriptEval = frame;
        _currentFrame = frame;

        const auto found = _frameScripts->find(frame);
        if (found != _frameScripts->end()) {
            // A copy: the script may replace or remove its own entry while it runs.
            const FrameScript::Function script = found->second;
            _updateSymbol(frame);
            script(_scope.lock());
            if (_currentFrame != frame) return false;
        }
        if (!_isPlaying) return false;
        // The map is a public field; a script may even have dropped it.
        if (!_frameScripts) return true;
    }
    return true;
}

int Timeline::_getNextFrame(int deltaTime) {
    if (!frameRate) {
        return _currentFrame + 1 > _totalFrames ? 1 : _currentFrame + 1;
    }

    // The frame time is set by _play(); a rate set later must still not divide by zero.
    const std::int64_t frameTime = std::max(_frameTime, 1);
    const std::int64_t elapsed = std::int64_t{_timeElapsed} + deltaTime;
    std::int64_t next = _currentFrame + divideRoundingDown(elapsed, frameTime);

    if (next < 1) {
        next = 1;
    } else if (next > _totalFrames && _totalFrames >= 1) {
        next = ((next - 1) % _totalFrames) + 1;
    }
    _timeElapsed = static_cast<int>(elapsed % frameTime);
    return static_cast<int>(std::min<std::int64_t>(next, std::numeric_limits<int>::max()));
}

void Timeline::_goto(int frame) {
    // A clip always shows a frame, even when its scenes hold none.
    frame = std::max(std::min(frame, _totalFrames), 1);
    _lastFrameScriptEval = -1;
    _currentFrame = frame;
    _updateSymbol(_currentFrame);
    _evaluateFrameScripts(_currentFrame);
}

void Timeline::_gotoAndPlay(const core::Value& frame, const std::string&) {
    _play();
    _goto(_resolveFrameReference(frame));
}

void Timeline::_gotoAndStop(const core::Value& frame, const std::string&) {
    _isPlaying = false;
    _goto(_resolveFrameReference(frame));
}

void Timeline::_nextFrame() {
    _isPlaying = false;
    _goto(_currentFrame + 1);
}

void Timeline::_prevFrame() {
    _isPlaying = false;
    _goto(_currentFrame - 1);
}

void Timeline::_play() {
    if (_isPlaying || _totalFrames < 2) return;
    _isPlaying = true;
    if (frameRate) {
        _frameTime = frameTimeFor(*frameRate);
        _timeElapsed = 0;
    }
}

void Timeline::_stop() {
    _isPlaying = false;
}

int Timeline::_resolveFrameReference(const core::Value& frame) const {
    if (frame.isInt()) return frame.asInt();
    if (frame.isFloat()) {
        // Loose data may carry a whole number as a float.
        const double number = frame.asFloat();
        if (std::trunc(number) == number && number >= std::numeric_limits<int>::min() &&
            number <= std::numeric_limits<int>::max()) {
            return static_cast<int>(number);
        }
    }
    if (frame.isString()) {
        const std::string& name = frame.asString();
        for (const FrameLabel& label : _currentLabels) {
            if (label.name == name) return label.frame;
        }
        throw errors::ArgumentError("Error #2109: Frame label " + name + " not found in scene.");
    }
    // Values carry no class references, so no frame value has a class name to report.
    throw core::Error("Invalid type for frame null");
}

void Timeline::_updateFrameLabel() {
    _currentLabel.reset();
    _currentFrameLabel.reset();
    for (const FrameLabel& label : _currentLabels) {
        if (label.frame > _currentFrame) break;
        _currentLabel = label.name;
        if (label.frame == _currentFrame) _currentFrameLabel = label.name;
    }
}

void Timeline::_updateSymbol(int frame) {
    if (_currentFrame == _lastFrameUpdate) return;
    _updateFrameLabel();
    enterFrame(frame);
    _lastFrameUpdate = _currentFrame;
}

std::vector<Scene> Timeline::sceneList() const {
    return scenes ? *scenes : std::vector<Scene>{};
}

}  // namespace view::display
