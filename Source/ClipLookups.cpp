/*
 * Looks up movie clips in libraries: movieClipAt checks the kind of a child, newRootClip builds a
 * library's root timeline from the asset name ending in a colon, and newLoadingAnimation combines
 * both to take child 0 of the "loading" root.
 */
#include "Source/ClipLookups.h"

#include "kit/core/Conversions.h"
#include "kit/core/Error.h"
#include "viewassets/Assets.h"

std::shared_ptr<view::display::MovieClip> movieClipAt(const view::display::DisplayObjectContainer& container,
                                                      int index) {
    const auto child = container.getChildAt(index);
    // A missing child is no error here; the caller decides what it means.
    if (!child) return nullptr;
    auto clip = std::dynamic_pointer_cast<view::display::MovieClip>(child);
    if (!clip) throw core::Error(core::INVALID_CAST);
    return clip;
}

std::shared_ptr<view::display::MovieClip> newRootClip(const std::string& libraryName) {
    auto clip = view::utils::Assets::getMovieClip(libraryName + ":");
    if (!clip) throw core::Error("The library " + core::quoted(libraryName) + " has no root timeline");
    return clip;
}

std::shared_ptr<view::display::MovieClip> newLoadingAnimation() {
    const auto root = newRootClip("loading");
    auto animation = movieClipAt(*root, 0);
    if (!animation) throw core::Error("The root timeline of the library \"loading\" has no child 0");
    return animation;
}
