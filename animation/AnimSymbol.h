#pragma once

#include <cstdint>
#include <memory>

#include "kit/core/Conversions.h"

namespace view::display {
class DisplayObject;
}

namespace anim {

class AnimLibrary;

// The record kinds of library data, by their type code.
enum class SymbolType : std::int32_t {
    BITMAP = 0,
    BUTTON = 1,
    DYNAMIC_TEXT = 2,
    FONT = 3,
    SHAPE = 4,
    SPRITE = 5,
    STATIC_TEXT = 6,
};

// A symbol of an animation library: immutable data shared by every display object made from it.
class AnimSymbol {
public:
    virtual ~AnimSymbol() = default;

    // The class the symbol is exported as, when its record names one.
    core::OptionalString className;
    // The symbol id: its key in the library's symbol table.
    std::int32_t id = 0;

    // A new display object showing the symbol, or null (a font makes none).
    virtual std::shared_ptr<view::display::DisplayObject> _createObject(const std::shared_ptr<AnimLibrary>& library);
    // Prepares the construction of an instance of the symbol's class by that class's own constructor.
    virtual void _init(const std::shared_ptr<AnimLibrary>& library);
    // Gives an already constructed display object the symbol's content.
    virtual void _initObject(const std::shared_ptr<AnimLibrary>& library, const std::shared_ptr<view::display::DisplayObject>& object);
};

using AnimSymbolPtr = std::shared_ptr<AnimSymbol>;

}  // namespace anim
