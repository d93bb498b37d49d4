// Reads arbitrary bytes as an animation bundle the way the player opens one (archive, manifest,
// library data, images), then draws the root timeline's first frame. Orderly failures to open are
// expected; anything else (a crash, a hang, a sanitizer report, an escaping exception of another
// kind) is a find.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/core/Error.h"
#include "kit/core/app/MainQueue.h"
#include "tools/merrowin-render/BundleOpening.h"
#include "tools/merrowin-render/ClipRenderer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = core::utils::Bytes::create(std::vector<std::uint8_t>(data, data + size));
    try {
        const auto library = render_tool::openBundleBytes(bytes, std::chrono::seconds(10));
        render_tool::ClipRenderer renderer(render_tool::rootClip(*library), 80, 60, 1);
        renderer.render(1);
        library->unload();
    } catch (const render_tool::OpenError&) {
    } catch (const core::Error&) {
    }
    // Nothing a failed open left queued may reach the next input.
    try {
        core::app::MainQueue::instance().drain();
    } catch (const core::Error&) {
    }
    return 0;
}
