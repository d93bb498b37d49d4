#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "animation/AnimFrame.h"
#include "animation/AnimSymbol.h"
#include "kit/view/geom/Rectangle.h"

namespace view::display {
class Sprite;
}

namespace anim {

// A symbol with a timeline of its own: the root timeline, every nested movie clip. Each sprite made
// from it gets a new AnimTimeline over the shared, unchanging frames.
class AnimSpriteSymbol : public AnimSymbol, public std::enable_shared_from_this<AnimSpriteSymbol> {
public:
    // The class to construct when `className` names no registered class.
    core::OptionalString baseClassName;
    // Frame number k (from 1) is element k - 1.
    std::vector<AnimFrame> frames;
    // Given to every sprite made from the symbol.
    std::optional<view::geom::Rectangle> scale9Grid;
    // The library of the latest _createObject, _init or _initObject. Weak: the library owns its
    // symbols.
    std::weak_ptr<AnimLibrary> library;

    // A new sprite playing the frames: a movie clip unless a registered class of the symbol says
    // otherwise; null when that class makes no sprite.
    std::shared_ptr<view::display::DisplayObject> _createObject(const std::shared_ptr<AnimLibrary>& library) override;
    // Arms the sprite constructor hook, so the next sprite constructed gets this symbol's timeline.
    void _init(const std::shared_ptr<AnimLibrary>& library) override;
    // Gives an already constructed sprite this symbol's timeline; other objects are left alone.
    void _initObject(const std::shared_ptr<AnimLibrary>& library,
                     const std::shared_ptr<view::display::DisplayObject>& object) override;

    // Attaches a new timeline of this symbol to a sprite: a movie clip plays it from frame 1, any
    // other sprite shows frame 1 for good.
    void _constructor(const std::shared_ptr<view::display::Sprite>& sprite);

private:
    friend class AnimTimeline;

    void armConstructorHook();
    std::shared_ptr<view::display::DisplayObject> constructRegisteredSprite(const core::OptionalString& name) const;

    // How many timelines of this symbol are building their children right now, one inside the other.
    // Above 0 while a new timeline of it starts, the symbol contains itself: that timeline builds no
    // children, so self-nesting data cannot recurse without end.
    int childBuildsInProgress_ = 0;
};

using AnimSpriteSymbolPtr = std::shared_ptr<AnimSpriteSymbol>;

}  // namespace anim
