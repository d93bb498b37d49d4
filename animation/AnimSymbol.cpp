/*
 * Defaults for symbols that make no display object: none is created and both initializers do
 * nothing.
 */
#include "animation/AnimSymbol.h"

namespace anim {

std::shared_ptr<view::display::DisplayObject> AnimSymbol::_createObject(const std::shared_ptr<AnimLibrary>&) { return nullptr; }

void AnimSymbol::_init(const std::shared_ptr<AnimLibrary>&) {}

void AnimSymbol::_initObject(const std::shared_ptr<AnimLibrary>&, const std::shared_ptr<view::display::DisplayObject>&) {}

}  // namespace anim
