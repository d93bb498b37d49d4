#pragma once

#include <mutex>
#include <set>
#include <string>

namespace view::render {

// Work the renderer left out, each kind reported once per renderer, so an animation that repeats it
// every frame does not flood the log. Fills skipped because cairo cannot draw their source are told
// once per reason ("[view.render.CairoRenderer] WARNING: Skipping a fill that cairo cannot draw: " +
// cairo's reason); other refusals once per topic. Renderers drawing parts of one frame at once may
// share one.
class SkippedFills {
public:
    void report(const std::string& reason);
    // Warns with `message` unless something was reported under `topic` before.
    void reportOnce(const std::string& topic, const std::string& message);

private:
    std::mutex mutex_;
    std::set<std::string> reported_;
};

}  // namespace view::render
