/*
 * Runs the one-shot sprite constructor hook at initialization, and marks the sprite changed only
 * when its scale-9 grid actually changes.
 */
#include "kit/view/display/Sprite.h"

#include <utility>

namespace view::display {

void Sprite::_initialize() {
    DisplayObjectContainer::_initialize();
    const ConstructorHook hook = std::exchange(_constructor, ConstructorHook{});
    if (hook) hook(std::static_pointer_cast<Sprite>(shared_from_this()));
}

void Sprite::setScale9Grid(std::optional<geom::Rectangle> grid) {
    if (scale9Grid_ == grid) return;
    scale9Grid_ = grid;
    markChanged();
}

}  // namespace view::display
