/*
 * Makes buttons whose four states come from sprite symbols, by binding the kit's SimpleButton
 * constructor hook to this symbol so the next button constructed runs `_constructor`.
 * `_createObject` arms the hook and builds a button, either of the registered class or a plain
 * one. `_init` only arms the hook for a button constructed later, and `_initObject` applies the
 * states to a button that already exists. Each entry point first stores the library weakly,
 * because `_constructor` locks it to make the states.
 */
#include "animation/AnimButtonSymbol.h"

#include "animation/ConstructorHookDisarm.h"
#include "animation/DisplayClass.h"
#include "kit/core/ClassRegistry.h"
#include "kit/view/display/SimpleButton.h"

namespace anim {

using view::display::SimpleButton;

void AnimButtonSymbol::armConstructorHook() {
    // `shared_from_this` requires this symbol to be owned by a shared_ptr already; otherwise it
    // throws.
    SimpleButton::_constructor =
        SimpleButton::ConstructorHook::bind(shared_from_this(), &AnimButtonSymbol::_constructor);
}

std::shared_ptr<view::display::DisplayObject> AnimButtonSymbol::_createObject(
    const std::shared_ptr<AnimLibrary>& newLibrary) {
    armConstructorHook();
    const ConstructorHookDisarm disarm(SimpleButton::_constructor);
    // Set before any construction, since the hooked `_constructor` reads it.
    library = newLibrary;
    if (auto button = constructRegisteredButton()) return button;
    // No class of that name, or one whose instance is no button (dropped): a plain button, whose
    // constructor takes the hook that is still armed.
    return SimpleButton::create();
}

std::shared_ptr<view::display::DisplayObject> AnimButtonSymbol::constructRegisteredButton() const {
    if (!className) return nullptr;
    const core::ClassInfo* found = core::ClassRegistry::instance().findClass(*className);
    if (!found || !found->create) return nullptr;
    // The class is created with no arguments. A result that is not a SimpleButton casts to null,
    // so the caller falls back to a plain button.
    return std::dynamic_pointer_cast<SimpleButton>(displayObjectOf(found->create(core::Array{})));
}

void AnimButtonSymbol::_init(const std::shared_ptr<AnimLibrary>& newLibrary) {
    armConstructorHook();
    // No button exists yet; the states arrive when one is constructed.
    library = newLibrary;
}

void AnimButtonSymbol::_initObject(const std::shared_ptr<AnimLibrary>& newLibrary,
                                   const std::shared_ptr<view::display::DisplayObject>& object) {
    library = newLibrary;
    // The object's constructor has already run, so the states are applied directly instead of
    // through the hook.
    if (const auto button = std::dynamic_pointer_cast<SimpleButton>(object)) _constructor(button);
}

void AnimButtonSymbol::_constructor(const std::shared_ptr<SimpleButton>& button) {
    if (!button) return;
    // Locked once for all four states. If the library has gone, each state is made with a null
    // library.
    const std::shared_ptr<AnimLibrary> states = library.lock();
    if (downState) button->setDownState(downState->_createObject(states));
    if (hitState) button->setHitTestState(hitState->_createObject(states));
    if (overState) button->setOverState(overState->_createObject(states));
    if (upState) button->setUpState(upState->_createObject(states));
}

}  // namespace anim
