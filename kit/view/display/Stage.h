#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kit/core/app/Clock.h"
#include "kit/core/app/Event.h"
#include "kit/view/display/DisplayObjectContainer.h"
#include "kit/view/display/FrameEventListeners.h"
#include "kit/view/geom/Point.h"

namespace core::ui {
class Window;
}

namespace view::utils {
class TimerScheduler;
}

namespace view::display {

// The root of the display tree, shown in the window.
//
// Once per frame the window's loop calls step(): due timers fire, every object on the stage that
// listens for "enterFrame", "frameConstructed" and "exitFrame" gets each event in turn (the stage
// first, then the tree top-down), and then the tree advances by the step's milliseconds (the main
// loop's paced step), so an "enterFrame" listener sees the frame reached in the step before. Last, when the tree
// changed, the pointer's target is found again (a still pointer may now be over something else).
// The listeners of a frame event are those on the stage when its dispatch begins; an object that
// gains its first listener of that event during the dispatch hears it from the next step on.
//
// Pointer input arrives in window coordinates; stage coordinates are window coordinates times the
// scale factor. The stage finds the target (see findPointerTarget; the stage itself when nothing else
// is hit), dispatches "mouseMove", "mouseOver"/"mouseOut", "rollOver"/"rollOut", "mouseDown", "mouseUp"
// and, for a press and release on the same object, "click", and keeps the cursor the window should show.
class Stage : public DisplayObjectContainer {
public:
    static std::shared_ptr<Stage> create(std::shared_ptr<const core::app::Clock> clock, int width, int height) {
        return construct<Stage>(std::move(clock), width, height);
    }
    Stage(std::shared_ptr<const core::app::Clock> clock, int width, int height);

    int stageWidth() const { return width_; }
    int stageHeight() const { return height_; }
    // Takes the new size and dispatches "resize".
    void resize(int width, int height);
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t color);
    double frameRate() const { return frameRate_; }
    // Takes the new rate and tells onFrameRateChange (the application's frame pacing) when it differs.
    void setFrameRate(double frameRate);
    core::app::Event<void(double)> onFrameRateChange;
    // Stage pixels per window coordinate unit.
    double scaleFactor() const { return scaleFactor_; }
    void setScaleFactor(double scaleFactor) { scaleFactor_ = scaleFactor; }
    // Whether errors escaping listeners are turned into events instead of leaving the loop; never
    // enabled in this player.
    bool uncaughtErrorEvents() const { return uncaughtErrorEvents_; }
    void setUncaughtErrorEvents(bool enabled) { uncaughtErrorEvents_ = enabled; }

    // The window showing this stage; null for a stage without one (in tests and tools).
    std::shared_ptr<core::ui::Window> window() const { return window_.lock(); }
    void setWindow(const std::shared_ptr<core::ui::Window>& window) { window_ = window; }

    const std::shared_ptr<utils::TimerScheduler>& timers() const { return timers_; }
    // The objects on this stage that listen to frame events.
    FrameEventListeners& frameEventListeners() { return frameEventListeners_; }
    std::int64_t now() const { return clock_->milliseconds(); }

    // One frame step; see above. The tree advances by the milliseconds since the previous step.
    void step();
    // One frame step in which the tree advances by `elapsed` milliseconds, whatever the clock says:
    // the main loop hands over its paced step, so a clip at the loop's rate moves one frame a step.
    void step(std::int64_t elapsed);

    void pointerMove(double windowX, double windowY);
    void pointerDown(double windowX, double windowY);
    void pointerUp(double windowX, double windowY);
    // A wheel turn of `delta` lines (positive away from the user) with the pointer at this position.
    void pointerWheel(double windowX, double windowY, int delta);
    double mouseX() const { return pointer_ ? pointer_->x : 0; }
    double mouseY() const { return pointer_ ? pointer_->y : 0; }
    // "button" while the pointer is over a button or a sprite in button mode, else "arrow".
    std::string_view cursor() const { return cursor_; }
    // The object a pointer at this stage position targets: the stage when nothing else is hit.
    std::shared_ptr<InteractiveObject> pointerTargetAt(geom::Point stagePoint);

    // Keyboard input goes to the object with the focus, or to the stage when none has it. A press
    // on a focusable object gives it the focus; a press anywhere else takes the focus away.
    std::shared_ptr<InteractiveObject> focus() const { return focus_.lock(); }
    // Moves the focus, dispatching "focusOut" on the object that loses it and "focusIn" on the one
    // that gains it. Null clears the focus.
    void setFocus(const std::shared_ptr<InteractiveObject>& object);
    // `keyCode` is a code of view::ui::Keyboard, `charCode` the character the key types or 0.
    void keyDown(unsigned keyCode, std::uint32_t charCode);
    void keyUp(unsigned keyCode, std::uint32_t charCode);
    // Text the window's text input gave (UTF-8); dispatched as "textInput".
    void textInput(const std::string& text);

protected:
    void _initialize() override;

private:
    void broadcast(const char* type);
    geom::Point toStage(double windowX, double windowY) const;
    // Moves the pointer, dispatching "mouseOut" and "mouseOver" when its target changes; answers the
    // target.
    std::shared_ptr<InteractiveObject> trackPointer(geom::Point stagePoint);
    // The object keyboard events go to: the focus while it is on this stage, else the stage.
    std::shared_ptr<InteractiveObject> keyboardTarget();
    // "rollOut" on what the pointer left (the old target and its containers that do not hold the new
    // one, innermost first), then "rollOver" on what it entered (outermost first).
    void dispatchRolls(const std::shared_ptr<InteractiveObject>& previous,
                       const std::shared_ptr<InteractiveObject>& target, geom::Point stagePoint);
    void dispatchMouse(const char* type, const std::shared_ptr<InteractiveObject>& target, geom::Point stagePoint,
                       const std::shared_ptr<InteractiveObject>& related = nullptr);

    std::shared_ptr<const core::app::Clock> clock_;
    std::weak_ptr<core::ui::Window> window_;
    std::shared_ptr<utils::TimerScheduler> timers_;
    FrameEventListeners frameEventListeners_;
    std::int64_t lastStepTime_;
    int width_;
    int height_;
    std::uint32_t color_ = 0xFFFFFF;
    double frameRate_ = 30;
    double scaleFactor_ = 1;
    bool uncaughtErrorEvents_ = false;

    std::optional<geom::Point> pointer_;
    bool buttonDown_ = false;
    std::weak_ptr<InteractiveObject> hovered_;
    std::weak_ptr<InteractiveObject> pressed_;
    std::weak_ptr<InteractiveObject> focus_;
    std::string_view cursor_ = "arrow";
};

}  // namespace view::display
