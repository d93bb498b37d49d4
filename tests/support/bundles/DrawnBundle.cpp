/*
 * Opens a bundle as the render tool does and draws its first frame while gtest captures standard
 * output, so a test can check the frame and the log together.
 */
#include "tests/support/bundles/DrawnBundle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "kit/core/app/MainQueue.h"
#include "tools/merrowin-render/BundleOpening.h"

namespace test_support {

namespace {

// Standard output captured until taken, or until the scope ends (when opening the bundle raises).
class CapturedOutput {
public:
    CapturedOutput() { testing::internal::CaptureStdout(); }
    // Ends a capture still running when opening or drawing throws, so no capture stays open for
    // later tests.
    ~CapturedOutput() {
        if (!taken_) testing::internal::GetCapturedStdout();
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    std::string take() {
        taken_ = true;
        return testing::internal::GetCapturedStdout();
    }

private:
    bool taken_ = false;
};

}  // namespace

DrawnBundle drawFirstFrame(const BundleBuilder& bundle, int width, int height) {
    DrawnBundle drawn;
    CapturedOutput output;
    drawn.library = render_tool::openBundleBytes(bundle.toBytes(), std::chrono::seconds(10));
    drawn.clip = render_tool::rootClip(*drawn.library);
    drawn.renderer = std::make_unique<render_tool::ClipRenderer>(drawn.clip, width, height, 1);
    drawn.frame = drawn.renderer->render(1);
    // The log is taken before the queue is drained, so output from the drained work is not in it.
    drawn.log = output.take();
    core::app::MainQueue::instance().drain();
    return drawn;
}

}  // namespace test_support
