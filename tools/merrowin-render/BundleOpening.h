#pragma once

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include "viewassets/AssetLibrary.h"

namespace view::display {
class MovieClip;
}

namespace render_tool {

// A bundle or its library that cannot be opened; the text says why.
class OpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The loaded library of a bundle file, opened the way the player opens a registered bundle: the
// archive read through core::utils::AssetBundle, the library the bundle describes, its `load`, and the
// main queue drained until the load has finished. Raises OpenError.
view::utils::AssetLibraryPtr openBundle(const std::string& path,
                                        std::chrono::milliseconds timeout = std::chrono::seconds(30));

// The same for a bundle already held in bytes (tests build their bundles in memory).
view::utils::AssetLibraryPtr openBundleBytes(const core::utils::BytesPtr& bytes,
                                             std::chrono::milliseconds timeout = std::chrono::seconds(30));

// A new clip of the library's root timeline, stopped. Raises OpenError when there is none.
std::shared_ptr<view::display::MovieClip> rootClip(view::utils::AssetLibrary& library);

}  // namespace render_tool
