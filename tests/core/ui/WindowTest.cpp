#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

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

constexpr std::uint32_t BACKGROUND = 0x102030;

// A frame of one colour, 0xRRGGBB, opaque.
struct Frame {
    Frame(int frameWidth, int frameHeight, std::uint32_t color)
        : width(frameWidth),
          height(frameHeight),
          pixels(static_cast<std::size_t>(frameWidth) * static_cast<std::size_t>(frameHeight), 0xFF000000u | color) {}
    void fill(std::uint32_t color) { std::fill(pixels.begin(), pixels.end(), 0xFF000000u | color); }
    void presentIn(Window& window, std::span<const graphics::Rectangle> changed = {}) const {
        window.present(pixels.data(), width, height, width * 4, changed);
    }
    int width;
    int height;
    std::vector<std::uint32_t> pixels;
};

Window windowWithBackground(int width, int height) {
    WindowAttributes attributes;
    attributes.width = width;
    attributes.height = height;
    attributes.background = BACKGROUND;
    return Window(attributes);
}

// The window's pixel as SDL sends it to the screen, 0xRRGGBB. (Read only right after a present: asked
// for after a size change, SDL makes the window's pixel buffer afresh.)
std::uint32_t shownPixel(const Window& window, int x, int y) {
    SDL_Surface* surface = SDL_GetWindowSurface(window.nativeHandle());
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    Uint8 red = 0;
    Uint8 green = 0;
    Uint8 blue = 0;
    SDL_GetRGB(pixel, surface->format, &red, &green, &blue);
    return std::uint32_t(red) << 16 | std::uint32_t(green) << 8 | blue;
}

// A 40x30 window shows frames of its size, smaller (background around) and larger (cut).
TEST(Window, ShowsAFrameAtTheTopLeftOverTheBackground) {
    struct Case {
        int width;
        int height;
    };
    for (const Case& size : {Case{40, 30}, Case{25, 10}, Case{60, 50}, Case{40, 12}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Window window = windowWithBackground(40, 30);
        Frame(size.width, size.height, 0xAABBCC).presentIn(window);
        for (const auto& [x, y] : {std::pair{0, 0}, {39, 0}, {0, 29}, {39, 29}, {24, 9}, {25, 9}, {24, 10}}) {
            const bool inFrame = x < size.width && y < size.height;
            EXPECT_EQ(shownPixel(window, x, y), inFrame ? 0xAABBCCu : BACKGROUND) << x << "," << y;
        }
    }
}

// Only the areas named as changed are taken from a frame of the size shown before; an area reaching
// out of the frame is cut to it.
TEST(Window, TakesOnlyTheChangedAreasOfTheNextFrame) {
    Window window = windowWithBackground(40, 30);
    Frame frame(40, 30, 0x111111);
    frame.presentIn(window);
    frame.fill(0x222222);
    const graphics::Rectangle changed[] = {{5, 4, 6, 3}, {35, 26, 10, 10}};
    frame.presentIn(window, changed);
    const struct {
        int x;
        int y;
        std::uint32_t color;
    } expected[] = {{5, 4, 0x222222}, {10, 6, 0x222222},  {4, 4, 0x111111},   {11, 4, 0x111111},  {5, 3, 0x111111},
                    {5, 7, 0x111111}, {35, 26, 0x222222}, {39, 29, 0x222222}, {34, 29, 0x111111}, {0, 0, 0x111111}};
    for (const auto& pixel : expected)
        EXPECT_EQ(shownPixel(window, pixel.x, pixel.y), pixel.color) << pixel.x << "," << pixel.y;
    EXPECT_EQ(window.framesPresented(), 2u);
}

// After a size change SDL hands the window a new, empty pixel buffer (it may have the old one's
// address and size), and a frame of another size is not the frame shown: the whole frame is taken,
// whatever areas are named as changed.
TEST(Window, TakesTheWholeFrameIntoANewPixelBufferOrWhenItsSizeChanged) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> resizes;
        int frameWidth;
        int frameHeight;
    };
    const Case cases[] = {
        {"window resized", {{50, 40}}, 50, 40},
        {"window resized and back", {{50, 40}, {40, 30}}, 40, 30},
        {"frame of another size", {}, 30, 20},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Window window = windowWithBackground(40, 30);
        Frame(40, 30, 0x111111).presentIn(window);
        for (const auto& [width, height] : test.resizes) window.resize(width, height);
        const graphics::Rectangle changed[] = {{1, 1, 2, 2}};
        Frame(test.frameWidth, test.frameHeight, 0x222222).presentIn(window, changed);
        EXPECT_EQ(shownPixel(window, 0, 0), 0x222222u);
        EXPECT_EQ(shownPixel(window, test.frameWidth - 1, test.frameHeight - 1), 0x222222u);
        EXPECT_EQ(shownPixel(window, window.width() - 1, window.height() - 1),
                  test.frameWidth < window.width() ? BACKGROUND : 0x222222u);
    }
}

// An event of the window system about this window.
SDL_Event windowEvent(const Window& window, SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(window.nativeHandle());
    event.window.event = static_cast<Uint8>(id);
    event.window.data1 = window.width();
    event.window.data2 = window.height();
    return event;
}

// The last frame is shown again whole, at the top left over the background, whenever the window may
// have lost it: on a pixel buffer SDL made afresh for a new size as on the one that still holds it,
// and on a size event that changed nothing.
TEST(Window, ShowsTheLastFrameWholeAgainAfterEveryEventThatMayHaveLostIt) {
    struct Case {
        const char* name;
        SDL_WindowEventID event;
        int resizedWidth;
        int resizedHeight;
    };
    const Case cases[] = {
        {"uncovered", SDL_WINDOWEVENT_EXPOSED, 0, 0},
        {"shown", SDL_WINDOWEVENT_SHOWN, 0, 0},
        {"restored", SDL_WINDOWEVENT_RESTORED, 0, 0},
        {"a size event of the same size", SDL_WINDOWEVENT_SIZE_CHANGED, 0, 0},
        {"uncovered after a resize", SDL_WINDOWEVENT_EXPOSED, 50, 40},
        {"restored after a resize", SDL_WINDOWEVENT_RESTORED, 50, 40},
        {"the size event of a resize", SDL_WINDOWEVENT_SIZE_CHANGED, 50, 40},
        {"uncovered after a resize to a smaller size", SDL_WINDOWEVENT_EXPOSED, 30, 20},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Window window = windowWithBackground(40, 30);
        window.presentAgain();
        EXPECT_EQ(window.framesShownAgain(), 0u) << "nothing to show yet";
        Frame(40, 30, 0x111111).presentIn(window);
        if (test.resizedWidth > 0) window.resize(test.resizedWidth, test.resizedHeight);
        EXPECT_TRUE(window.handleEvent(windowEvent(window, test.event)));
        EXPECT_EQ(window.framesShownAgain(), 1u);
        EXPECT_EQ(window.framesPresented(), 1u);
        EXPECT_EQ(shownPixel(window, 0, 0), 0x111111u);
        EXPECT_EQ(shownPixel(window, std::min(window.width(), 40) - 1, std::min(window.height(), 30) - 1), 0x111111u);
        if (window.width() > 40) {
            EXPECT_EQ(shownPixel(window, 40, 29), BACKGROUND);
            EXPECT_EQ(shownPixel(window, window.width() - 1, window.height() - 1), BACKGROUND);
        }
    }
}

// A size event that changed nothing leaves SDL's buffer holding the frame: the next frame's changed
// areas are all that is copied into it.
TEST(Window, ASizeEventOfTheSameSizeKeepsTakingOnlyTheChangedAreas) {
    Window window = windowWithBackground(40, 30);
    Frame frame(40, 30, 0x111111);
    frame.presentIn(window);
    window.handleEvent(windowEvent(window, SDL_WINDOWEVENT_SIZE_CHANGED));
    frame.fill(0x222222);
    const graphics::Rectangle changed[] = {{5, 4, 6, 3}};
    frame.presentIn(window, changed);
    EXPECT_EQ(shownPixel(window, 5, 4), 0x222222u);
    EXPECT_EQ(shownPixel(window, 0, 0), 0x111111u);
}

// The window keeps its own copy of the frame: the pixels it was given may be drawn over once present
// has returned.
TEST(Window, ShowsTheFrameAsItWasGivenAfterItsPixelsChanged) {
    Window window = windowWithBackground(40, 30);
    Frame frame(40, 30, 0x111111);
    frame.presentIn(window);
    const graphics::Rectangle changed[] = {{2, 2, 4, 4}};
    frame.fill(0x222222);
    frame.presentIn(window, changed);
    frame.fill(0x333333);
    window.resize(50, 40);
    window.presentAgain();
    EXPECT_EQ(shownPixel(window, 0, 0), 0x111111u);
    EXPECT_EQ(shownPixel(window, 3, 3), 0x222222u);
    EXPECT_EQ(shownPixel(window, 45, 35), BACKGROUND);
}

// Without a display SDL falls back to its offscreen driver, where the window would be seen by nobody:
// that is refused with the reason, while a driver that shows nothing and was asked for is kept.
TEST(Window, NoDisplayIsRefusedUnlessADriverWithoutOneWasAskedFor) {
    struct Case {
        const char* videoDriver;
        const char* display;
        const char* error;
    };
    const Case cases[] = {
        {nullptr, nullptr, "Cannot create window: no display (DISPLAY is not set)"},
        {nullptr, "", "Cannot create window: no display (DISPLAY is not set)"},
        {nullptr, ":4093", "Cannot create window: cannot open display \":4093\""},
        {"offscreen", nullptr, nullptr},
        {"x11,offscreen", ":4093", nullptr},
        {"dummy", nullptr, nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.videoDriver ? test.videoDriver : "no driver") + ", display " +
                     (test.display ? test.display : "unset"));
        test_support::ScopedEnvironment environment;
        environment.remove("WAYLAND_DISPLAY");
        if (test.videoDriver)
            environment.set("SDL_VIDEODRIVER", test.videoDriver);
        else
            environment.remove("SDL_VIDEODRIVER");
        if (test.display)
            environment.set("DISPLAY", test.display);
        else
            environment.remove("DISPLAY");
        try {
            Window window(WindowAttributes{});
            EXPECT_EQ(test.error, nullptr) << "the window was made on " << SDL_GetCurrentVideoDriver();
        } catch (const Error& error) {
            EXPECT_EQ(error.text(), test.error ? test.error : "no error");
        }
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "SDL's video stays open";
    }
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
