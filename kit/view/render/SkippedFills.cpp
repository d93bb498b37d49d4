#include "kit/view/render/SkippedFills.h"

#include "kit/core/utils/Log.h"

namespace view::render {

void SkippedFills::report(const std::string& reason) {
    const std::scoped_lock lock(mutex_);
    if (!reported_.insert(reason).second) return;
    core::utils::Log::warn("view.render.CairoRenderer", "Skipping a fill that cairo cannot draw: " + reason);
}

}  // namespace view::render
