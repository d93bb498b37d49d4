/*
 * The preloader follows its own added, removed and enter-frame events and, while on a stage, the
 * stage's resize event. Every resize, addition to a stage and progress update ends in redraw,
 * which rebuilds the bar from the stage's size and colour. onLoaded records the stage's time to
 * start the fade, enterFrame lowers alpha from that time, and finish drops the listeners and fires
 * onFinished.
 */
#include "kit/view/display/DefaultPreloader.h"

#include <algorithm>
#include <cmath>

#include "kit/view/display/Graphics.h"
#include "kit/view/display/Stage.h"
#include "kit/view/events/Event.h"

namespace view::display {

namespace {
using Listener = events::EventDispatcher::Listener;

double luminance(std::uint32_t color) {
    const double red = (color >> 16) & 0xFF;
    const double green = (color >> 8) & 0xFF;
    const double blue = color & 0xFF;
    // A weighted luma in 0 to 1: white gives 1, black 0, and pure red 0xFF0000 gives 0.299.
    return (0.299 * red + 0.587 * green + 0.114 * blue) / 255;
}
}  // namespace

std::uint32_t DefaultPreloader::barColorFor(std::uint32_t stageColor) {
    // Light stages get the dark grey; a pure red stage, at 0.299, gets the light grey 0xD0D0D0.
    return luminance(stageColor) > 0.5 ? 0x404040 : 0xD0D0D0;
}

void DefaultPreloader::_initialize() {
    Sprite::_initialize();
    auto self = std::static_pointer_cast<DefaultPreloader>(shared_from_this());
    addEventListener(events::Event::ADDED_TO_STAGE, Listener::bind(self, &DefaultPreloader::addedToStage));
    addEventListener(events::Event::REMOVED_FROM_STAGE, Listener::bind(self, &DefaultPreloader::removedFromStage));
    addEventListener(events::Event::ENTER_FRAME, Listener::bind(self, &DefaultPreloader::enterFrame));
}

// Each call binds anew; the removals below pass a new binding of the same object and method rather
// than a stored one.
Listener DefaultPreloader::resizeListener() {
    return Listener::bind(std::static_pointer_cast<DefaultPreloader>(shared_from_this()),
                          &DefaultPreloader::stageResized);
}

void DefaultPreloader::addedToStage(events::Event&) {
    // A finished preloader does not start following resizes again when it is re-added.
    if (!finished_) stage()->addEventListener(events::Event::RESIZE, resizeListener());
    redraw();
}

void DefaultPreloader::removedFromStage(events::Event&) {
    // Still on the stage while this runs.
    if (const auto onStage = stage()) onStage->removeEventListener(events::Event::RESIZE, resizeListener());
}

void DefaultPreloader::stopListening() {
    const auto self = std::static_pointer_cast<DefaultPreloader>(shared_from_this());
    removeEventListener(events::Event::ENTER_FRAME, Listener::bind(self, &DefaultPreloader::enterFrame));
    if (const auto onStage = stage()) onStage->removeEventListener(events::Event::RESIZE, resizeListener());
}

void DefaultPreloader::stageResized(events::Event&) {
    redraw();
}

void DefaultPreloader::onUpdate(std::int64_t loaded, std::int64_t total) {
    // Loading 3 of 4 gives 0.75; loaded above total clamps to 1, and a negative loaded clamps to
    // 0.
    progress_ = total > 0 ? std::clamp(static_cast<double>(loaded) / static_cast<double>(total), 0.0, 1.0) : 0.0;
    redraw();
}

void DefaultPreloader::onLoaded() {
    // Further calls are ignored once the fade has begun or finished.
    if (fadeStart_ || finished_) return;
    progress_ = 1;
    redraw();
    const auto onStage = stage();
    // Off the stage there is no clock to fade by, so it finishes at once.
    if (!onStage) {
        finish();
        return;
    }
    fadeStart_ = onStage->now();
}

void DefaultPreloader::enterFrame(events::Event&) {
    const auto onStage = stage();
    if (!fadeStart_ || finished_ || !onStage) return;
    const auto elapsed = static_cast<double>(onStage->now() - *fadeStart_);
    // Halfway, at 150 of 300 milliseconds, alpha is 0.5; late frames go below 0, which setAlpha
    // clamps.
    setAlpha(1 - elapsed / FADE_MILLISECONDS);
    // finish sets finished_, so frames after the first one at or past the fade time return early.
    if (elapsed >= FADE_MILLISECONDS) finish();
}

void DefaultPreloader::finish() {
    finished_ = true;
    setAlpha(0);
    // The listeners for its own added and removed events stay in place.
    stopListening();
    onFinished.dispatch();
}

void DefaultPreloader::redraw() {
    const auto onStage = stage();
    if (!onStage) return;
    // The bar is 60 % of the stage width, floored and at most 300: a 400-wide stage gives 240,
    // with left at 80.
    const double width = std::min<double>(BAR_MAX_WIDTH, std::floor(onStage->stageWidth() * 0.6));
    const double left = std::round((onStage->stageWidth() - width) / 2);
    const double top = std::round((onStage->stageHeight() - BAR_HEIGHT) / 2.0);
    const std::uint32_t color = barColorFor(onStage->color());
    Graphics& drawing = *graphics();
    drawing.clear();
    drawing.beginFill(color);
    drawing.drawRect(left, top, width, BAR_HEIGHT);
    drawing.endFill();
    // Painting the inner rectangle in the stage's colour leaves a one-pixel outline.
    drawing.beginFill(onStage->color());
    drawing.drawRect(left + 1, top + 1, width - 2, BAR_HEIGHT - 2);
    drawing.endFill();
    if (progress_ > 0) {
        drawing.beginFill(color);
        // The fill sits 2 pixels in, leaving a gap of stage colour; a 240-wide bar at 0.5 fills
        // 118.
        drawing.drawRect(left + 2, top + 2, (width - 4) * progress_, BAR_HEIGHT - 4);
        drawing.endFill();
    }
}

}  // namespace view::display
