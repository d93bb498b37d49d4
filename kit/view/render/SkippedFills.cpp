/*
 * Logs each skipped-fill reason or refusal topic at most once per instance, remembering topics in
 * a set that the mutex guards.
 */
#include "kit/view/render/SkippedFills.h"

#include "kit/core/utils/Log.h"

namespace view::render {

void SkippedFills::report(const std::string& reason) {
    reportOnce(reason, "Skipping a fill that cairo cannot draw: " + reason);
}

void SkippedFills::reportOnce(const std::string& topic, const std::string& message) {
    const std::scoped_lock lock(mutex_);
    // insert() fails for a topic already seen, and the call then returns without logging.
    if (!reported_.insert(topic).second) return;
    core::utils::Log::warn("view.render.CairoRenderer", message);
}

}  // namespace view::render
