#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/core/app/Event.h"
#include "kit/core/utils/PreloadableLibrary.h"

namespace core::utils {

// Loads a set of libraries before the application starts, reporting their combined byte progress and
// one completion once every library has loaded.
//
// Libraries are added as objects or by name; a name is loaded through the process-wide library loader
// that the program's library registry installs (setLibraryLoader). A library that fails to load is
// reported through the kit's log, which raises the failure as an error from the listener that received
// it (in the player, out of the main loop).
class Preloader : public std::enable_shared_from_this<Preloader> {
public:
    // (loaded, total): the sums of the byte counts last reported by each library.
    app::Event<void(std::int64_t, std::int64_t)> onProgress;
    app::Event<void()> onComplete;

    static std::shared_ptr<Preloader> create() { return std::make_shared<Preloader>(); }

    // Libraries are added before load(); one added later is not loaded.
    void addLibrary(PreloadableLibraryPtr library);
    void addLibraryName(std::string name);
    // Starts every added library, in the order added. Completes at once when nothing was added.
    // A second call does nothing.
    void load();
    // True once every added library has loaded.
    bool complete() const { return complete_; }

    // The loader of libraries added by name. Installed once by the library registry; replacing it
    // affects loads started afterwards.
    static void setLibraryLoader(LibraryLoader loader);
    static const LibraryLoader& libraryLoader();

private:
    struct Entry {
        PreloadableLibraryPtr library;
        std::optional<std::string> name;
        std::int64_t loaded = 0;
        std::int64_t total = 0;
        bool done = false;
    };

    PreloadFuture start(const Entry& entry) const;
    void entryProgress(std::size_t index, std::int64_t loaded, std::int64_t total);
    void entryComplete(std::size_t index);
    void entryError(const Value& error);
    void reportProgress();
    void completeIfDone();

    std::vector<Entry> entries_;
    bool started_ = false;
    bool starting_ = false;
    bool failed_ = false;
    bool complete_ = false;
};

}  // namespace core::utils
