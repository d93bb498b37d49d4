#pragma once

#include <memory>
#include <string>

#include "kit/view/display/DisplayObjectContainer.h"
#include "kit/view/display/MovieClip.h"

// The container's child at this index as a movie clip: null when there is no such child, the error
// "Invalid Cast" when the child is of another kind.
std::shared_ptr<view::display::MovieClip> movieClipAt(const view::display::DisplayObjectContainer& container,
                                                      int index);

// A new clip of the root timeline of the library (the asset "name:"). Raises the asset access's errors
// for a missing library or symbol, and "The library "name" has no root timeline" when the library
// makes no clip.
std::shared_ptr<view::display::MovieClip> newRootClip(const std::string& libraryName);

// The loading animation: child 0 of a new clip of the "loading" library's root timeline. Raises what
// newRootClip and movieClipAt raise, and a clear error when the root has no child 0.
std::shared_ptr<view::display::MovieClip> newLoadingAnimation();
