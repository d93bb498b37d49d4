/*
 * Forwards a window's reports to its stage. Pointer calls pass window coordinates through
 * unchanged (the stage scales them) and then copy the stage's cursor to the window, since a move,
 * press, release or wheel can change what the pointer is over. Key calls first turn the platform
 * key into a view::ui::Keyboard code. Resizes go to Stage::resize, and full-screen changes become
 * a "fullScreen" event dispatched on the stage.
 */
#include "kit/view/display/StageInput.h"

#include "kit/core/ui/Window.h"
#include "kit/view/display/Stage.h"
#include "kit/view/events/FullScreenEvent.h"
#include "kit/view/ui/PlatformKeys.h"

namespace view::display {

void StageInput::windowPointerMove(double x, double y) {
    stage_->pointerMove(x, y);
    updateCursor();
}

void StageInput::windowPointerDown(double x, double y) {
    stage_->pointerDown(x, y);
    updateCursor();
}

void StageInput::windowPointerUp(double x, double y) {
    stage_->pointerUp(x, y);
    updateCursor();
}

void StageInput::windowPointerWheel(double x, double y, int delta) {
    stage_->pointerWheel(x, y, delta);
    updateCursor();
}

void StageInput::windowKeyDown(std::int32_t platformKey, std::uint32_t charCode) {
    stage_->keyDown(ui::keyCodeFromPlatform(platformKey), charCode);
}

void StageInput::windowKeyUp(std::int32_t platformKey, std::uint32_t charCode) {
    stage_->keyUp(ui::keyCodeFromPlatform(platformKey), charCode);
}

void StageInput::windowTextInput(const std::string& text) {
    stage_->textInput(text);
}

void StageInput::windowResized(int width, int height) {
    stage_->resize(width, height);
}

void StageInput::windowFullscreenChanged(bool fullscreen) {
    events::FullScreenEvent event(events::FullScreenEvent::FULL_SCREEN);
    event.setFullScreen(fullscreen);
    stage_->dispatchEvent(event);
}

// Reads the cursor after the stage has handled the input, so the window shows the cursor for the
// pointer's new target.
void StageInput::updateCursor() {
    window_.setCursor(stage_->cursor());
}

}  // namespace view::display
