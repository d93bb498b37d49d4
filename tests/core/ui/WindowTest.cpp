#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/core/Error.h"
#include "kit/core/ui/Window.h"
#include "kit/core/ui/WindowAttributes.h"
#include "tests/support/ScopedEnvironment.h"

namespace core::ui {
namespace {

TEST(WindowAttributes, ReadsTheRecordAndItsRenderContext) {
    auto context = Record::create();
    context->set("background", 0x102030);
    auto record = Record::create();
    record->set("title", "Merrowin");
    record->set("width", 640);
    record->set("height", 480);
    record->set("x", Value());
    record->set("y", 12);
    record->set("frameRate", 24);
    record->set("resizable", false);
    record->set("borderless", true);
    record->set("context", context);

    const auto attributes = WindowAttributes::fromRecord(record);
    EXPECT_EQ(attributes.title, "Merrowin");
    EXPECT_EQ(attributes.width, 640);
    EXPECT_EQ(attributes.height, 480);
    EXPECT_FALSE(attributes.x);
    EXPECT_EQ(attributes.y, 12);
    EXPECT_EQ(attributes.frameRate, 24);
    EXPECT_FALSE(attributes.resizable);
    EXPECT_TRUE(attributes.borderless);
    EXPECT_EQ(attributes.background, 0x102030u);
}

TEST(WindowAttributes, OutOfRangeNumbersWarnAndKeepTheBuiltInValues) {
    auto context = Record::create();
    context->set("background", -1);
    auto record = Record::create();
    record->set("width", 0);
    record->set("height", 100000);
    record->set("frameRate", -3);
    record->set("context", context);

    testing::internal::CaptureStdout();
    const auto attributes = WindowAttributes::fromRecord(record);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(attributes.width, 800);
    EXPECT_EQ(attributes.height, 600);
    EXPECT_EQ(attributes.frameRate, 30);
    EXPECT_EQ(attributes.background, 0xFFFFFFu);
    EXPECT_NE(output.find("[core.ui.Window] WARNING: Window attribute width 0 is out of range; using 800"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("height 100000"), std::string::npos);
}

class RecordingListener : public WindowListener {
public:
    void windowResized(int width, int height) override {
        reports.push_back("resized " + std::to_string(width) + "x" + std::to_string(height));
    }
    void windowFullscreenChanged(bool fullscreen) override {
        reports.push_back(fullscreen ? "fullscreen" : "windowed");
    }
    std::vector<std::string> reports;
};

// These run on SDL's dummy video driver (ctest sets SDL_VIDEODRIVER=dummy).
TEST(Window, ResizeTakesTheNewSizeAtOnceAndReportsIt) {
    WindowAttributes attributes;
    attributes.title = "test";
    Window window(attributes);
    RecordingListener listener;
    window.setListener(&listener);
    EXPECT_EQ(window.width(), 800);
    EXPECT_EQ(window.height(), 600);

    window.resize(320, 200);
    window.resize(320, 200);
    window.resize(0, 50000);
    EXPECT_EQ(window.width(), 1);
    EXPECT_EQ(window.height(), WindowLimits::MAX_SIZE);
    EXPECT_EQ(listener.reports, (std::vector<std::string>{"resized 320x200", "resized 1x16384"}));
}

// The dummy driver's screen is 1024x768: a full-screen window has that size whatever it is told.
// (Its way back to a normal window's size is the window system's; the end-to-end tests see it.)
TEST(Window, AFullScreenWindowKeepsTheScreensSizeWhenResized) {
    WindowAttributes attributes;
    attributes.fullscreen = true;
    Window window(attributes);
    RecordingListener listener;
    window.setListener(&listener);
    EXPECT_EQ(window.width(), 1024);
    EXPECT_EQ(window.height(), 768);

    window.resize(640, 480);
    EXPECT_EQ(window.width(), 1024);
    EXPECT_EQ(window.height(), 768);
    EXPECT_TRUE(listener.reports.empty());
}

TEST(Window, FullscreenAndCursorChangesAreKept) {
    Window window(WindowAttributes{});
    RecordingListener listener;
    window.setListener(&listener);
    window.setFullscreen(true);
    EXPECT_EQ(window.width(), 1024);
    EXPECT_EQ(window.height(), 768);
    window.setFullscreen(true);
    window.setFullscreen(false);
    EXPECT_EQ(listener.reports, (std::vector<std::string>{"resized 1024x768", "fullscreen", "windowed"}));

    window.setCursor("button");
    EXPECT_EQ(window.cursor(), "button");
    window.setCursor("ibeam");
    EXPECT_EQ(window.cursor(), "arrow");
}

TEST(Window, PresentsFramesOfAnySize) {
    Window window(WindowAttributes{});
    const std::vector<std::uint32_t> pixels(16 * 8, 0xFF00FF00);
    window.present(pixels.data(), 16, 8, 16 * 4);
    window.present(pixels.data(), 8, 8, 16 * 4);
    window.presentAgain();
    EXPECT_EQ(window.framesPresented(), 3u);
}

TEST(Window, AWindowThatCannotBeMadeRaisesSdlsReason) {
    test_support::ScopedEnvironment environment;
    environment.set("SDL_VIDEODRIVER", "no-such-driver");
    try {
        Window window(WindowAttributes{});
        FAIL() << "the window was made";
    } catch (const Error& error) {
        EXPECT_EQ(error.text().rfind("Cannot create window: ", 0), 0u) << error.text();
        EXPECT_NE(error.text().find("no-such-driver"), std::string::npos) << error.text();
    }
}

}  // namespace
}  // namespace core::ui
