#include "tools/merrowin-render/BundleOpening.h"

#include <exception>
#include <functional>

#include "animation/AnimLibrary.h"
#include "assetlib/AssetBundle.h"
#include "kit/core/Conversions.h"
#include "kit/core/Error.h"
#include "kit/core/app/MainQueue.h"
#include "kit/view/display/MovieClip.h"

namespace render_tool {

namespace {

// Runs the main queue until `finished` answers true. Whatever a queued task raises (an archive error
// is raised inside the bundle read's continuation) becomes an OpenError.
void drainUntil(const std::function<bool()>& finished, std::chrono::milliseconds timeout, const std::string& what) {
    bool done = false;
    try {
        done = core::app::MainQueue::instance().drainUntil(finished, timeout);
    } catch (const core::Error& error) {
        throw OpenError(error.text());
    } catch (const std::exception& error) {
        throw OpenError(error.what());
    }
    if (!done) throw OpenError(what + " did not finish");
}

// Runs one step of opening; whatever it raises (damaged data, memory it cannot have) becomes an
// OpenError with the error's text.
template <typename Step>
auto openingStep(Step step) {
    try {
        return step();
    } catch (const core::Error& error) {
        throw OpenError(error.text());
    } catch (const OpenError&) {
        throw;
    } catch (const std::exception& error) {
        throw OpenError(error.what());
    }
}

template <typename T>
T outcome(const core::app::Future<T>& future, std::chrono::milliseconds timeout, const std::string& what) {
    drainUntil([&] { return future.isFinished(); }, timeout, what);
    if (future.isError()) throw OpenError(core::toText(future.error()));
    return future.value();
}

view::utils::AssetLibraryPtr loadLibrary(const core::utils::AssetBundlePtr& bundle, const std::string& name,
                                         std::chrono::milliseconds timeout) {
    if (!bundle) throw OpenError("Cannot read bundle " + name);
    // A damaged manifest raises while the library is made from the bundle, damaged entries while the
    // main queue takes their contents from the worker.
    const auto making = openingStep([&] { return core::utils::AssetLibrary::fromBundleInBackground(bundle); });
    const core::utils::AssetLibraryPtr library = outcome(making, timeout, "Opening the library of bundle " + name);
    if (!library) throw OpenError("Cannot open library of bundle " + name);
    auto displayLibrary = std::dynamic_pointer_cast<view::utils::AssetLibrary>(library);
    if (!displayLibrary) throw OpenError("Bundle " + name + " holds no animation library");
    // The data is parsed on the worker: a parse error is raised while the queue is drained.
    const auto loading = openingStep([&] { return displayLibrary->load(); });
    outcome(loading, timeout, "Loading the library of bundle " + name);
    return displayLibrary;
}

}  // namespace

view::utils::AssetLibraryPtr openBundle(const std::string& path, std::chrono::milliseconds timeout) {
    anim::registerAnimLibraryClasses();
    const auto reading = core::utils::AssetBundle::loadFromFile(path);
    return loadLibrary(outcome(reading, timeout, "Reading bundle " + path), path, timeout);
}

view::utils::AssetLibraryPtr openBundleBytes(const core::utils::BytesPtr& bytes, std::chrono::milliseconds timeout) {
    anim::registerAnimLibraryClasses();
    const auto bundle = openingStep([&] { return core::utils::AssetBundle::fromBytes(bytes); });
    return loadLibrary(bundle, "in memory", timeout);
}

std::shared_ptr<view::display::MovieClip> rootClip(view::utils::AssetLibrary& library) {
    std::shared_ptr<view::display::MovieClip> clip = library.getMovieClip("");
    if (!clip) throw OpenError("The library has no root timeline");
    clip->stop();
    return clip;
}

}  // namespace render_tool
