#pragma once

#include <memory>

#include "animation/AnimSpriteSymbol.h"
#include "animation/AnimSymbol.h"

namespace view::display {
class SimpleButton;
}

namespace anim {

// A button of the library: each of its four states is a new clip of a sprite symbol of its own
// (symbols that belong to the button alone, not to the library's table). The states are set from
// inside the button's constructor through the kit's one-shot hook, so a button of an exported class
// gets them the same way as a plain one.
class AnimButtonSymbol : public AnimSymbol, public std::enable_shared_from_this<AnimButtonSymbol> {
public:
    std::shared_ptr<AnimSpriteSymbol> downState;
    std::shared_ptr<AnimSpriteSymbol> hitState;
    std::shared_ptr<AnimSpriteSymbol> overState;
    std::shared_ptr<AnimSpriteSymbol> upState;
    // The library of the latest _createObject, _init or _initObject; the states are made with it.
    // Weak: the library owns its symbols.
    std::weak_ptr<AnimLibrary> library;

    // A new button with its states: an instance of the exported class when `className` names a
    // button class, else a plain button. Never null.
    std::shared_ptr<view::display::DisplayObject> _createObject(const std::shared_ptr<AnimLibrary>& library) override;
    // Arms the button constructor hook, so the next button constructed gets this symbol's states.
    void _init(const std::shared_ptr<AnimLibrary>& library) override;
    // Gives an already constructed button this symbol's states; any other object is left alone.
    void _initObject(const std::shared_ptr<AnimLibrary>& library,
                     const std::shared_ptr<view::display::DisplayObject>& object) override;

    // Sets each state that has a symbol to a new clip of it, in the order down, hit test, over, up;
    // a state without a symbol keeps what the button had.
    void _constructor(const std::shared_ptr<view::display::SimpleButton>& button);

private:
    void armConstructorHook();
    std::shared_ptr<view::display::DisplayObject> constructRegisteredButton() const;
};

}  // namespace anim
