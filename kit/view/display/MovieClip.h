#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/core/Callback.h"
#include "kit/core/Value.h"
#include "kit/view/display/FrameLabel.h"
#include "kit/view/display/Scene.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/display/TimelineInterface.h"

namespace view::display {

// A sprite with frames. The frame interface forwards to an attached timeline; without one the clip
// has one frame, reports frame 1, and ignores navigation.
class MovieClip : public Sprite {
public:
    static std::shared_ptr<MovieClip> create() { return construct<MovieClip>(); }
    // Use create(); constructing directly skips the initialization step (and the constructor hook).
    MovieClip() = default;

    // Takes the timeline (null detaches), binds it to this clip and starts it playing.
    void attachTimeline(std::shared_ptr<TimelineInterface> timeline);
    const std::shared_ptr<TimelineInterface>& timeline() const { return timeline_; }

    // `index` counts from 0; an empty method removes the script of that frame.
    void addFrameScript(int index, core::Callback<void()> method);
    // `frame` is a frame number (from 1) or a label name; the scene plays no part.
    void gotoAndPlay(const core::Value& frame, const std::string& scene = {});
    void gotoAndStop(const core::Value& frame, const std::string& scene = {});
    void nextFrame();
    void prevFrame();
    void nextScene() {}
    void prevScene() {}
    void play();
    void stop();

    int currentFrame() const;
    std::optional<std::string> currentFrameLabel() const;
    std::optional<std::string> currentLabel() const;
    std::vector<FrameLabel> currentLabels() const;
    std::optional<Scene> currentScene() const;
    std::vector<Scene> scenes() const;
    int framesLoaded() const;
    int totalFrames() const;
    bool isPlaying() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    // The timeline first, then the children in index order.
    void _enterFrame(int deltaMilliseconds) override;
    // The children first, then this clip.
    void _stopAllMovieClips() override;

private:
    // The one scene of a clip without a timeline.
    static const Scene& ownScene();

    std::shared_ptr<TimelineInterface> timeline_;
    bool enabled_ = true;
};

}  // namespace view::display
