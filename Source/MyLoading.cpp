/*
 * Plays the loading overlay in two phases. loadingStart holds the animation on frame 1 and
 * attaches onEnterFrame_loading, which returns at once while loadingF is set. loadingNext clears
 * the flag and plays from frame 3. The handler then toggles children at frames 5 and 8, and at the
 * frame before the last calls loadingStop, which detaches the handler and parks the animation
 * there.
 */
#include "Source/MyLoading.h"

#include <string>

#include "Source/ClipLookups.h"
#include "kit/core/Trace.h"
#include "kit/view/events/Event.h"

namespace {

constexpr const char* SOURCE = "Source/MyLoading";

}  // namespace

void MyLoading::_initialize() {
    Sprite::_initialize();
    loading = newLoadingAnimation();
    // Both levels are stopped so the overlay stays still until loadingStart.
    loading->stop();
    // The inner animation is stopped when there is one; a loading animation without it still runs.
    if (const auto inner = movieClipAt(*loading, 0)) inner->stop();
    addChild(loading);
}

view::events::EventDispatcher::Listener MyLoading::enterFrameListener() {
    return Listener::bind(std::static_pointer_cast<MyLoading>(shared_from_this()), &MyLoading::onEnterFrame_loading);
}

void MyLoading::loadingStart() {
    core::trace(SOURCE, 36, "loadingStart");
    loadingF = true;
    loading->gotoAndStop(1);
    loading->addEventListener(view::events::Event::ENTER_FRAME, enterFrameListener());
}

void MyLoading::loadingNext() {
    core::trace(SOURCE, 42, "loadingNext");
    loadingF = false;
    loading->gotoAndPlay(3);
}

void MyLoading::loadingStop() {
    core::trace(SOURCE, 53, "loadingStop");
    if (loading->hasEventListener(view::events::Event::ENTER_FRAME)) {
        loading->removeEventListener(view::events::Event::ENTER_FRAME, enterFrameListener());
    }
    core::trace(SOURCE, 58, "totals:" + std::to_string(loading->totalFrames()));
    loading->gotoAndStop(loading->totalFrames() - 1);
}

void MyLoading::onEnterFrame_loading(view::events::Event&) {
    core::trace(SOURCE, 66, "current:" + std::to_string(loading->currentFrame()));
    if (loadingF) return;
    const int frame = loading->currentFrame();
    // The end check comes first, so an animation whose frame before the last is 5 or 8 stops
    // instead of toggling.
    if (frame == loading->totalFrames() - 1) {
        loadingStop();
    } else if (frame == 8) {
        setChildVisible(1, true);
        setChildVisible(2, false);
    } else if (frame == 5) {
        setChildVisible(1, false);
    }
}

void MyLoading::setChildVisible(int index, bool visible) {
    if (const auto child = loading->getChildAt(index)) child->setVisible(visible);
}
