/*
 * Root of the display tree that turns clock steps and window input into events. Each step fires
 * due timers, broadcasts the three frame events, advances every clip and retests a still pointer.
 * Pointer input is mapped from window to stage coordinates, a target is found, and over, out,
 * roll, move, down, up, click and wheel events are dispatched to it. Keyboard and text events go
 * to the focused object while it is on this stage, otherwise to the stage itself. A press on a
 * focusable target moves the focus.
 */
#include "kit/view/display/Stage.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "kit/view/display/PointerTargeting.h"
#include "kit/view/events/FocusEvent.h"
#include "kit/view/events/KeyboardEvent.h"
#include "kit/view/events/MouseEvent.h"
#include "kit/view/events/TextEvent.h"
#include "kit/view/utils/TimerScheduler.h"

namespace view::display {

Stage::Stage(std::shared_ptr<const core::app::Clock> clock, int width, int height)
    : clock_(std::move(clock)),
      timers_(utils::TimerScheduler::create(clock_)),
      lastStepTime_(clock_->milliseconds()),
      width_(width),
      height_(height) {}

void Stage::_initialize() {
    DisplayObjectContainer::_initialize();
    // The stage is its own stage, so objects below it can reach it; shared_from_this cannot be
    // used in the constructor, so this is set here.
    stage_ = std::static_pointer_cast<Stage>(shared_from_this());
}

void Stage::resize(int width, int height) {
    width_ = width;
    height_ = height;
    markChanged();
    dispatchEvent(events::Event(events::Event::RESIZE));
}

void Stage::setFrameRate(double frameRate) {
    if (frameRate_ == frameRate) return;
    frameRate_ = frameRate;
    onFrameRateChange.dispatch(frameRate);
}

void Stage::setColor(std::uint32_t color) {
    if (color_ == color) return;
    color_ = color;
    markChanged();
}

void Stage::step() {
    // The elapsed time since the previous step; the first step counts from construction.
    step(now() - lastStepTime_);
}

void Stage::step(std::int64_t elapsed) {
    // Noted before the work, so the next interval includes the time this step takes.
    lastStepTime_ = now();
    timers_->fireDueTimers();
    broadcast(events::Event::ENTER_FRAME);
    broadcast(events::Event::FRAME_CONSTRUCTED);
    broadcast(events::Event::EXIT_FRAME);
    // Clamped to 0 through INT_MAX milliseconds: a clock that goes backwards gives 0, and a gap of
    // more than about 24.8 days is capped.
    _enterFrame(static_cast<int>(std::clamp<std::int64_t>(elapsed, 0, std::numeric_limits<int>::max())));
    // A still pointer over a changed tree may now be over something else. Hit tests draw, so a tree
    // that has not changed since it was last shown is not tested again.
    if (pointer_ && changedSinceRender()) trackPointer(*pointer_);
}

void Stage::broadcast(const char* type) {
    // Visits only the objects frameEventListeners_ lists for the type, in tree order.
    for (const auto& object : frameEventListeners_.inTreeOrder(type)) {
        // A listener before it may have taken its listeners away.
        if (object->hasEventListener(type)) object->dispatchEvent(events::Event(type));
    }
}

geom::Point Stage::toStage(double windowX, double windowY) const {
    // For example, a scale factor of 2 maps window point (10, 5) to stage point (20, 10).
    return {windowX * scaleFactor_, windowY * scaleFactor_};
}

std::shared_ptr<InteractiveObject> Stage::pointerTargetAt(geom::Point stagePoint) {
    auto target = findPointerTarget(std::static_pointer_cast<Stage>(shared_from_this()), stagePoint);
    if (target) return target;
    // A point that hits nothing targets the stage, so the result is never null, which the pointer
    // handlers rely on.
    return std::static_pointer_cast<Stage>(shared_from_this());
}

std::shared_ptr<InteractiveObject> Stage::trackPointer(geom::Point stagePoint) {
    pointer_ = stagePoint;
    const std::shared_ptr<InteractiveObject> target = pointerTargetAt(stagePoint);
    const std::shared_ptr<InteractiveObject> previous = hovered_.lock();
    // The cursor is recomputed even for an unchanged target, since its button mode or enabled
    // state may have changed.
    cursor_ = cursorFor(target);
    if (target == previous) return target;
    hovered_ = target;
    if (previous) dispatchMouse(events::MouseEvent::MOUSE_OUT, previous, stagePoint, target);
    // MOUSE_OUT goes first, then MOUSE_OVER, then the roll events; each event names the other
    // object as related.
    dispatchMouse(events::MouseEvent::MOUSE_OVER, target, stagePoint, previous);
    dispatchRolls(previous, target, stagePoint);
    return target;
}

namespace {
// The object and the containers above it, innermost first.
std::vector<std::shared_ptr<InteractiveObject>> withContainers(const std::shared_ptr<InteractiveObject>& object) {
    std::vector<std::shared_ptr<InteractiveObject>> chain;
    if (object) chain.push_back(object);
    for (auto parent = object ? object->parent() : nullptr; parent; parent = parent->parent()) chain.push_back(parent);
    return chain;
}

bool chainHolds(const std::vector<std::shared_ptr<InteractiveObject>>& chain,
                const std::shared_ptr<InteractiveObject>& object) {
    return std::find(chain.begin(), chain.end(), object) != chain.end();
}
}  // namespace

void Stage::dispatchRolls(const std::shared_ptr<InteractiveObject>& previous,
                          const std::shared_ptr<InteractiveObject>& target, geom::Point stagePoint) {
    // For example, moving from A inside container C to B inside C sends ROLL_OUT to A, then
    // ROLL_OVER to B; C is in both chains and gets neither. Roll-outs go innermost first,
    // roll-overs outermost first.
    const auto left = withContainers(previous);
    const auto entered = withContainers(target);
    for (const auto& object : left) {
        if (!chainHolds(entered, object)) dispatchMouse(events::MouseEvent::ROLL_OUT, object, stagePoint, target);
    }
    for (auto object = entered.rbegin(); object != entered.rend(); ++object) {
        if (!chainHolds(left, *object)) dispatchMouse(events::MouseEvent::ROLL_OVER, *object, stagePoint, previous);
    }
}

void Stage::pointerMove(double windowX, double windowY) {
    const geom::Point stagePoint = toStage(windowX, windowY);
    const auto target = trackPointer(stagePoint);
    dispatchMouse(events::MouseEvent::MOUSE_MOVE, target, stagePoint);
}

void Stage::pointerDown(double windowX, double windowY) {
    const geom::Point stagePoint = toStage(windowX, windowY);
    buttonDown_ = true;
    const auto target = trackPointer(stagePoint);
    // Kept as a weak pointer, so that a click needs the release to land on this same object.
    pressed_ = target;
    // A press on anything that is not focusable clears the focus.
    setFocus(target->focusable() ? target : nullptr);
    dispatchMouse(events::MouseEvent::MOUSE_DOWN, target, stagePoint);
}

void Stage::pointerUp(double windowX, double windowY) {
    const geom::Point stagePoint = toStage(windowX, windowY);
    buttonDown_ = false;
    const auto target = trackPointer(stagePoint);
    // Clearing the press here means a later release with no press before it gives no click.
    const auto pressed = std::exchange(pressed_, {}).lock();
    dispatchMouse(events::MouseEvent::MOUSE_UP, target, stagePoint);
    // CLICK follows MOUSE_UP only when the release lands on the object that took the press.
    if (pressed == target) dispatchMouse(events::MouseEvent::CLICK, target, stagePoint);
}

void Stage::pointerWheel(double windowX, double windowY, int delta) {
    const geom::Point stagePoint = toStage(windowX, windowY);
    const auto target = trackPointer(stagePoint);
    // The event carries both the stage point and that point in the target's own coordinates.
    events::MouseEvent event(events::MouseEvent::MOUSE_WHEEL, stagePoint, target->globalToLocal(stagePoint));
    event.setButtonDown(buttonDown_);
    event.setDelta(delta);
    target->dispatchEvent(event);
}

void Stage::setFocus(const std::shared_ptr<InteractiveObject>& object) {
    const auto previous = focus_.lock();
    // Focusing the focused object again sends no events.
    if (previous == object) return;
    focus_ = object;
    if (previous) {
        events::FocusEvent focusOut(events::FocusEvent::FOCUS_OUT);
        // FOCUS_OUT goes before FOCUS_IN, and each names the other object, which is null when the
        // focus comes from nothing or goes to nothing.
        focusOut.setRelatedObject(object);
        previous->dispatchEvent(focusOut);
    }
    if (object) {
        events::FocusEvent focusIn(events::FocusEvent::FOCUS_IN);
        focusIn.setRelatedObject(previous);
        object->dispatchEvent(focusIn);
    }
}

std::shared_ptr<InteractiveObject> Stage::keyboardTarget() {
    auto focus = focus_.lock();
    // A focused object that has left this stage no longer takes keys; they go to the stage.
    if (focus && focus->stage().get() == this) return focus;
    return std::static_pointer_cast<Stage>(shared_from_this());
}

void Stage::keyDown(unsigned keyCode, std::uint32_t charCode) {
    events::KeyboardEvent event(events::KeyboardEvent::KEY_DOWN, keyCode, charCode);
    keyboardTarget()->dispatchEvent(event);
}

void Stage::keyUp(unsigned keyCode, std::uint32_t charCode) {
    events::KeyboardEvent event(events::KeyboardEvent::KEY_UP, keyCode, charCode);
    keyboardTarget()->dispatchEvent(event);
}

void Stage::textInput(const std::string& text) {
    events::TextEvent event(events::TextEvent::TEXT_INPUT, text);
    keyboardTarget()->dispatchEvent(event);
}

void Stage::dispatchMouse(const char* type, const std::shared_ptr<InteractiveObject>& target, geom::Point stagePoint,
                          const std::shared_ptr<InteractiveObject>& related) {
    events::MouseEvent event(type, stagePoint, target->globalToLocal(stagePoint));
    // Every mouse event reports whether the button is held, as the latest pointerDown or pointerUp
    // left it.
    event.setButtonDown(buttonDown_);
    event.setRelatedObject(related);
    target->dispatchEvent(event);
}

}  // namespace view::display
