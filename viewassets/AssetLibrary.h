#pragma once

#include <memory>
#include <string>

#include "assetlib/AssetLibrary.h"

namespace view::display {
class DisplayObject;
class MovieClip;
}  // namespace view::display

namespace view::utils {

class AssetLibrary;
using AssetLibraryPtr = std::shared_ptr<AssetLibrary>;

// The display-side asset library: an asset library that can also hand out movie clips and give
// display objects of an exported class their content.
class AssetLibrary : public core::utils::AssetLibrary {
public:
    static constexpr const char* CLASS_NAME = "view.utils.AssetLibrary";

    std::string className() const override { return CLASS_NAME; }

    // Gives an instance of an exported class its content (or prepares its construction when the
    // instance is null); false when the library has no such class.
    virtual bool bind(const std::string& className, const std::shared_ptr<view::display::DisplayObject>& instance);
    // A new movie clip for an id, or null; the base library has none.
    virtual std::shared_ptr<view::display::MovieClip> getMovieClip(const std::string& id);

    // The library a bundle describes, or null.
    static core::utils::AssetLibraryPtr fromBundle(const core::utils::AssetBundlePtr& bundle);
};

}  // namespace view::utils
