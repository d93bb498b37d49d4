#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "kit/core/app/Event.h"
#include "kit/view/display/Sprite.h"

namespace view::events {
class Event;
}

namespace view::display {

// The kit's progress display: a bar centred on the stage, outlined and filled by loaded / total in a
// colour that reads on the stage's colour (dark on light stages, light on dark ones). When loading
// is done it fades out over FADE_MILLISECONDS of the stage's clock, then reports onFinished. Once
// finished, or off the stage, it leaves no listener on the stage.
class DefaultPreloader : public Sprite {
public:
    static constexpr int BAR_MAX_WIDTH = 300;
    static constexpr int BAR_HEIGHT = 8;
    static constexpr int FADE_MILLISECONDS = 300;

    static std::shared_ptr<DefaultPreloader> create() { return construct<DefaultPreloader>(); }

    // Fires once, when the fade has finished (at once when the display is on no stage).
    core::app::Event<void()> onFinished;

    // Shows progress; a total of 0 or less shows an empty bar, and the fraction is kept within 0 to 1.
    void onUpdate(std::int64_t loaded, std::int64_t total);
    // Loading is done: the bar fills and the fade begins.
    void onLoaded();
    double progress() const { return progress_; }
    bool finished() const { return finished_; }

    // The colours used on a stage of this colour: the bar's outline and fill.
    static std::uint32_t barColorFor(std::uint32_t stageColor);

protected:
    void _initialize() override;

private:
    void redraw();
    void stageResized(events::Event& event);
    void addedToStage(events::Event& event);
    void removedFromStage(events::Event& event);
    // Stops following the stage's size and frames.
    void stopListening();
    Listener resizeListener();
    void enterFrame(events::Event& event);
    void finish();

    double progress_ = 0;
    std::optional<std::int64_t> fadeStart_;
    bool finished_ = false;
};

}  // namespace view::display
