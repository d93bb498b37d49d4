/*
 * Forwards every frame operation of a clip to its timeline when one is attached, and otherwise
 * answers as a single still frame: frame 1, one frame loaded and in total, no labels, and one
 * unnamed scene. Attaching binds the timeline back to the clip and starts it playing. Each frame
 * step advances the timeline before the children, and stopping all clips stops the children before
 * the clip itself.
 */
#include "kit/view/display/MovieClip.h"

namespace view::display {

void MovieClip::attachTimeline(std::shared_ptr<TimelineInterface> timeline) {
    timeline_ = std::move(timeline);
    if (!timeline_) return;
    // A local reference keeps the timeline alive through both calls below, even if timeline_ is
    // replaced while they run.
    const std::shared_ptr<TimelineInterface> attached = timeline_;
    // shared_from_this needs the clip to be held by a shared_ptr already.
    attached->_attachMovieClip(std::static_pointer_cast<MovieClip>(shared_from_this()));
    attached->_play();
}

void MovieClip::addFrameScript(int index, core::Callback<void()> method) {
    if (timeline_) timeline_->_addFrameScript(index, std::move(method));
}

void MovieClip::gotoAndPlay(const core::Value& frame, const std::string& scene) {
    if (timeline_) timeline_->_gotoAndPlay(frame, scene);
}

void MovieClip::gotoAndStop(const core::Value& frame, const std::string& scene) {
    if (timeline_) timeline_->_gotoAndStop(frame, scene);
}

void MovieClip::nextFrame() {
    if (timeline_) timeline_->_nextFrame();
}

void MovieClip::prevFrame() {
    if (timeline_) timeline_->_prevFrame();
}

void MovieClip::play() {
    if (timeline_) timeline_->_play();
}

void MovieClip::stop() {
    if (timeline_) timeline_->_stop();
}

int MovieClip::currentFrame() const {
    return timeline_ ? timeline_->currentFrame() : 1;
}

std::optional<std::string> MovieClip::currentFrameLabel() const {
    return timeline_ ? timeline_->currentFrameLabel() : std::nullopt;
}

std::optional<std::string> MovieClip::currentLabel() const {
    return timeline_ ? timeline_->currentLabel() : std::nullopt;
}

std::vector<FrameLabel> MovieClip::currentLabels() const {
    return timeline_ ? timeline_->currentLabels() : std::vector<FrameLabel>{};
}

std::optional<Scene> MovieClip::currentScene() const {
    return timeline_ ? timeline_->currentScene() : ownScene();
}

std::vector<Scene> MovieClip::scenes() const {
    return timeline_ ? timeline_->sceneList() : std::vector<Scene>{ownScene()};
}

int MovieClip::framesLoaded() const {
    return timeline_ ? timeline_->framesLoaded() : 1;
}

int MovieClip::totalFrames() const {
    return timeline_ ? timeline_->totalFrames() : 1;
}

bool MovieClip::isPlaying() const {
    return timeline_ && timeline_->isPlaying();
}

void MovieClip::_enterFrame(int deltaMilliseconds) {
    if (timeline_) {
        // Same reason as in attachTimeline: a frame script run by the step may replace timeline_,
        // and this copy keeps the stepping timeline alive until it returns.
        const std::shared_ptr<TimelineInterface> stepping = timeline_;
        stepping->_enterFrame(deltaMilliseconds);
    }
    Sprite::_enterFrame(deltaMilliseconds);
}

void MovieClip::_stopAllMovieClips() {
    Sprite::_stopAllMovieClips();
    stop();
}

const Scene& MovieClip::ownScene() {
    // Built once on first use, so the reference stays valid for the whole program; currentScene
    // and scenes hand out copies of it.
    static const Scene scene{"", {}, 1};
    return scene;
}

}  // namespace view::display
