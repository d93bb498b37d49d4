#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "kit/core/Value.h"
#include "kit/core/app/Future.h"

namespace core::utils {

class PreloadableLibrary;
using PreloadableLibraryPtr = std::shared_ptr<PreloadableLibrary>;
using PreloadFuture = app::Future<PreloadableLibraryPtr>;

// What the preloader needs of a library: a way to start (or join) its preload. The future reports
// byte progress (loaded, total) and completes with the library once it is ready to use.
class PreloadableLibrary {
public:
    virtual ~PreloadableLibrary() = default;
    virtual PreloadFuture preloadLibrary() = 0;
};

// Loads a library by name for the preloader. The program's library registry installs one at start-up
// (see Preloader::setLibraryLoader); the kit itself knows no registry.
using LibraryLoader = std::function<PreloadFuture(const std::string& name)>;

// The same outcome and progress as `future`, with the library seen as a preloadable one.
template <typename Library>
requires std::is_base_of_v<PreloadableLibrary, Library> PreloadFuture
toPreloadFuture(const app::Future<std::shared_ptr<Library>>& future) {
    if (!future.valid()) return PreloadFuture::withError(Value("No future to preload with"));
    return future.map([](const std::shared_ptr<Library>& library) { return PreloadableLibraryPtr(library); });
}

}  // namespace core::utils
