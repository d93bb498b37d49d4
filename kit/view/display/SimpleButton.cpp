/*
 * Drives a four-state button: mouse listeners set a phase, and updateShownState swaps the one
 * displayed child for the state drawing of that phase. The shown state is taken from any former
 * parent, becomes the button's only displayed child and gets the button's stage. The hit-test
 * state is never shown and only answers hit tests. Listeners are attached in _initialize, so a
 * button made without create() never changes state.
 */
#include "kit/view/display/SimpleButton.h"

#include <utility>

#include "kit/view/display/DisplayObjectContainer.h"
#include "kit/view/display/Stage.h"
#include "kit/view/events/MouseEvent.h"

namespace view::display {

SimpleButton::SimpleButton(std::shared_ptr<DisplayObject> upState, std::shared_ptr<DisplayObject> overState,
                           std::shared_ptr<DisplayObject> downState, std::shared_ptr<DisplayObject> hitTestState)
    : upState_(std::move(upState)),
      overState_(std::move(overState)),
      downState_(std::move(downState)),
      hitTestState_(std::move(hitTestState)) {}

SimpleButton::~SimpleButton() {
    // Clears the owner and stage links this button set on its shown state, so that state no longer
    // refers to the destroyed button.
    for (const auto& state : shown_) {
        state->owner_.reset();
        state->stage_.reset();
    }
}

void SimpleButton::_initialize() {
    InteractiveObject::_initialize();
    const auto self = std::static_pointer_cast<SimpleButton>(shared_from_this());
    addEventListener(events::MouseEvent::MOUSE_OVER, Listener::bind(self, &SimpleButton::onMouseOver));
    addEventListener(events::MouseEvent::MOUSE_OUT, Listener::bind(self, &SimpleButton::onMouseOut));
    addEventListener(events::MouseEvent::MOUSE_DOWN, Listener::bind(self, &SimpleButton::onMouseDown));
    addEventListener(events::MouseEvent::MOUSE_UP, Listener::bind(self, &SimpleButton::onMouseUp));
    // Shows the up state, or nothing when there is none.
    updateShownState();

    // The slot is emptied before the call, so a button built inside the hook does not run the hook
    // again.
    const ConstructorHook hook = std::exchange(_constructor, ConstructorHook{});
    if (hook) hook(self);
}

void SimpleButton::setUpState(std::shared_ptr<DisplayObject> state) {
    upState_ = std::move(state);
    updateShownState();
}

void SimpleButton::setOverState(std::shared_ptr<DisplayObject> state) {
    overState_ = std::move(state);
    updateShownState();
}

void SimpleButton::setDownState(std::shared_ptr<DisplayObject> state) {
    downState_ = std::move(state);
    updateShownState();
}

void SimpleButton::setHitTestState(std::shared_ptr<DisplayObject> state) {
    hitTestState_ = std::move(state);
}

void SimpleButton::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Dropping to Up at once removes any over or down look a pressed or hovered button had.
    if (!enabled_) enterPhase(Phase::Up);
}

bool SimpleButton::hitTestContent(geom::Point localPoint) const {
    // The point arrives in the button's space; undoing the state's own matrix brings it into the
    // state's space.
    return hitTestState_ && hitTestState_->hitTestShape(hitTestState_->matrix().inverted().transformPoint(localPoint));
}

void SimpleButton::onMouseOver(events::Event& event) {
    const bool buttonDown = event.as<events::MouseEvent>().buttonDown();
    // A pointer that comes back without the button held ends an earlier press; with it held, a
    // press begun on this button shows Down again.
    if (!buttonDown) pressed_ = false;
    enterPhase(pressed_ ? Phase::Down : Phase::Over);
}

void SimpleButton::onMouseOut(events::Event&) {
    enterPhase(Phase::Up);
}

void SimpleButton::onMouseDown(events::Event&) {
    pressed_ = true;
    enterPhase(Phase::Down);
}

void SimpleButton::onMouseUp(events::Event&) {
    pressed_ = false;
    enterPhase(Phase::Over);
}

void SimpleButton::enterPhase(Phase phase) {
    // A disabled button stays Up whatever the pointer does.
    phase_ = enabled_ ? phase : Phase::Up;
    updateShownState();
}

void SimpleButton::updateShownState() {
    std::shared_ptr<DisplayObject> wanted = upState_;
    if (phase_ == Phase::Over && overState_) wanted = overState_;
    if (phase_ == Phase::Down) wanted = downState_ ? downState_ : overState_ ? overState_ : upState_;

    const std::shared_ptr<DisplayObject> current = currentState();
    // An unchanged state leaves the tree and the changed flag alone.
    if (wanted == current) return;
    // The old state is detached only while this button still owns it, so an owner it passed to in
    // the meantime keeps it.
    if (current && current->owner_.lock().get() == this) {
        setOwner(*current, nullptr);
        current->setStageBelow(nullptr);
    }
    shown_.clear();
    if (wanted) {
        // Taken out of any container first, so the state does not sit in two trees at once.
        if (auto formerParent = wanted->parent()) formerParent->removeChild(wanted);
        shown_.push_back(wanted);
        setOwner(*wanted, shared_from_this());
        wanted->setStageBelow(stage());
    }
    markChanged();
}

}  // namespace view::display
