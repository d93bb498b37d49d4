/*
 * Entries are added before load() and hold either a library or a name. load() starts each one in
 * order and listens to its future through weak references. It sums the byte counts of all entries
 * into one progress report and dispatches completion once every entry is done. The first error
 * sets failed_ and is raised through Log::error. From then on, and after completion, every later
 * callback is ignored.
 */
#include "kit/core/utils/Preloader.h"

#include <algorithm>
#include <utility>

#include "kit/core/Conversions.h"
#include "kit/core/utils/Log.h"

namespace core::utils {

namespace {

constexpr const char* CLASS_NAME = "core.utils.Preloader";

// The function-local static is shared by every preloader and exists from its first use.
LibraryLoader& loaderSlot() {
    static LibraryLoader loader;
    return loader;
}

}  // namespace

void Preloader::setLibraryLoader(LibraryLoader loader) {
    loaderSlot() = std::move(loader);
}

const LibraryLoader& Preloader::libraryLoader() {
    return loaderSlot();
}

void Preloader::addLibrary(PreloadableLibraryPtr library) {
    // Once load() has run, added libraries are dropped silently, so the indices captured by the
    // callbacks stay valid.
    if (!started_) entries_.push_back(Entry{std::move(library), {}});
}

void Preloader::addLibraryName(std::string name) {
    if (!started_) entries_.push_back(Entry{nullptr, std::move(name)});
}

void Preloader::load() {
    if (started_) return;
    started_ = true;
    // Libraries that are ready already complete while later ones are still being started; the
    // preloader completes only after the last one has been started.
    starting_ = true;
    // Callbacks that arrive after the preloader is gone do nothing. A preloader not owned by a
    // shared_ptr gets an empty weak pointer, so none of its callbacks would ever act.
    std::weak_ptr<Preloader> weak = weak_from_this();
    // Once an error has set failed_, no further entries are started.
    for (std::size_t index = 0; index < entries_.size() && !failed_; ++index) {
        const PreloadFuture future = start(entries_[index]);
        future.onProgress([weak, index](std::int64_t loaded, std::int64_t total) {
            if (auto self = weak.lock()) self->entryProgress(index, loaded, total);
        });
        future.onComplete([weak, index](const PreloadableLibraryPtr&) {
            if (auto self = weak.lock()) self->entryComplete(index);
        });
        future.onError([weak](const Value& error) {
            if (auto self = weak.lock()) self->entryError(error);
        });
    }
    starting_ = false;
    // This covers the case where every entry finished during the loop, and also the case with no
    // entries, since all_of over an empty list is true.
    completeIfDone();
}

PreloadFuture Preloader::start(const Entry& entry) const {
    if (entry.library) return entry.library->preloadLibrary();
    // An entry added through addLibrary with a null pointer has neither a library nor a name.
    if (!entry.name) return PreloadFuture::withError(Value("Cannot preload a null library"));
    const LibraryLoader& loader = libraryLoader();
    if (!loader) return PreloadFuture::withError(Value("No library loader for library \"" + *entry.name + "\""));
    return loader(*entry.name);
}

void Preloader::entryProgress(std::size_t index, std::int64_t loaded, std::int64_t total) {
    if (failed_ || complete_) return;
    entries_[index].loaded = loaded;
    entries_[index].total = total;
    reportProgress();
}

void Preloader::entryComplete(std::size_t index) {
    if (failed_ || complete_) return;
    Entry& entry = entries_[index];
    entry.done = true;
    // The loaded count is raised to the total, so a finished entry counts in full. For example, a
    // last report of 900 of 1000 becomes 1000. It shows only in the next progress report.
    entry.loaded = std::max(entry.loaded, entry.total);
    completeIfDone();
}

void Preloader::entryError(const Value& error) {
    if (failed_ || complete_) return;
    // failed_ is set before Log::error raises, so the other entries' later callbacks are ignored.
    failed_ = true;
    Log::error(CLASS_NAME, toText(error));
}

void Preloader::reportProgress() {
    std::int64_t loaded = 0;
    std::int64_t total = 0;
    for (const Entry& entry : entries_) {
        loaded += entry.loaded;
        total += entry.total;
    }
    // An entry that has not reported yet adds 0 to both sums. For example, (500, 1000) plus (0, 0)
    // reports (500, 1000), and the total can still grow.
    onProgress.dispatch(loaded, total);
}

void Preloader::completeIfDone() {
    // starting_ holds completion back until load() has started every entry.
    if (starting_ || failed_ || complete_) return;
    if (!std::all_of(entries_.begin(), entries_.end(), [](const Entry& entry) { return entry.done; })) return;
    complete_ = true;
    onComplete.dispatch();
}

}  // namespace core::utils
