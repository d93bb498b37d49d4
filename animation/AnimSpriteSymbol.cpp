/*
 * Turns a sprite symbol into sprites that carry their own AnimTimeline, whether this code
 * constructs the sprite, a class's own constructor does after the hook is armed, or the sprite
 * already exists. Each path records the library first, because _constructor, reached through the
 * hook or called directly, reads it to build the timeline.
 */
#include "animation/AnimSpriteSymbol.h"

#include "animation/AnimTimeline.h"
#include "animation/ConstructorHookDisarm.h"
#include "animation/DisplayClass.h"
#include "kit/core/ClassRegistry.h"
#include "kit/view/display/MovieClip.h"

namespace anim {

void AnimSpriteSymbol::armConstructorHook() {
    view::display::Sprite::_constructor =
        view::display::Sprite::ConstructorHook::bind(shared_from_this(), &AnimSpriteSymbol::_constructor);
}

std::shared_ptr<view::display::DisplayObject> AnimSpriteSymbol::_createObject(
    const std::shared_ptr<AnimLibrary>& newLibrary) {
    armConstructorHook();
    // Declared after arming, so it lasts through every construction below, including the
    // registered class's create.
    const ConstructorHookDisarm disarm(view::display::Sprite::_constructor);
    library = newLibrary;

    const core::ClassRegistry& registry = core::ClassRegistry::instance();
    // Example: className "Hero" unregistered and baseClassName "Clip" registered with a create
    // function: Clip is built with no arguments; with neither registered, a plain movie clip
    // results.
    const core::ClassInfo* found = className ? registry.findClass(*className) : nullptr;
    if (!found && baseClassName) found = registry.findClass(*baseClassName);
    if (!found) return view::display::MovieClip::create();
    if (!found->create) return nullptr;

    const auto made = displayObjectOf(found->create(core::Array{}));
    return std::dynamic_pointer_cast<view::display::Sprite>(made);
}

void AnimSpriteSymbol::_init(const std::shared_ptr<AnimLibrary>& newLibrary) {
    armConstructorHook();
    library = newLibrary;
}

void AnimSpriteSymbol::_initObject(const std::shared_ptr<AnimLibrary>& newLibrary,
                                   const std::shared_ptr<view::display::DisplayObject>& object) {
    library = newLibrary;
    if (const auto sprite = std::dynamic_pointer_cast<view::display::Sprite>(object)) _constructor(sprite);
}

void AnimSpriteSymbol::_constructor(const std::shared_ptr<view::display::Sprite>& sprite) {
    if (!sprite) return;
    // library.lock() is null once the library is gone; the timeline then creates no children.
    const auto timeline = AnimTimeline::create(library.lock(), shared_from_this());
    sprite->setScale9Grid(scale9Grid);
    if (const auto clip = std::dynamic_pointer_cast<view::display::MovieClip>(sprite)) {
        clip->attachTimeline(timeline);
    } else {
        timeline->initializeSprite(sprite);
    }
}

}  // namespace anim
