#pragma once

#include <mutex>
#include <set>
#include <string>

namespace view::render {

// Fills the renderer skipped because cairo cannot draw their source. Each reason is reported once
// per renderer ("[view.render.CairoRenderer] WARNING: Skipping a fill that cairo cannot draw: " +
// cairo's reason), so an animation that repeats the fill every frame does not flood the log. Renderers
// drawing parts of one frame at once may share one.
class SkippedFills {
public:
    void report(const std::string& reason);

private:
    std::mutex mutex_;
    std::set<std::string> reported_;
};

}  // namespace view::render
