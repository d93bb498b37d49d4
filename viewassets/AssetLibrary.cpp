/*
 * Base answers of the display-side library: bind finds no class, getMovieClip gives none, and
 * fromBundle forwards to the asset layer and returns its pointer type, not a display-side one.
 */
#include "viewassets/AssetLibrary.h"

#include "kit/view/display/MovieClip.h"

namespace view::utils {

bool AssetLibrary::bind(const std::string&, const std::shared_ptr<view::display::DisplayObject>&) { return false; }

std::shared_ptr<view::display::MovieClip> AssetLibrary::getMovieClip(const std::string&) { return nullptr; }

core::utils::AssetLibraryPtr AssetLibrary::fromBundle(const core::utils::AssetBundlePtr& bundle) {
    return core::utils::AssetLibrary::fromBundle(bundle);
}

}  // namespace view::utils
