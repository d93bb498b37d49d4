// A small program on the application shell for the end-to-end tests.
//
//   shelltest --write-bundle PATH     writes the fixture bundle and exits
//   shelltest BUNDLE [--throw-on-click] [--window-NAME=VALUE...]
//
// It preloads BUNDLE behind the progress display, then shows a clip of its root timeline and a red
// button, and prints "ready", "click", "resize WxH" and "fullScreen" lines as they happen. With
// --throw-on-click the button's listener raises an error instead.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "animation/AnimLibrary.h"
#include "assetlib/Assets.h"
#include "kit/core/Error.h"
#include "kit/core/Trace.h"
#include "kit/core/system/LastResort.h"
#include "kit/core/system/System.h"
#include "kit/view/display/Application.h"
#include "kit/view/display/DefaultPreloader.h"
#include "kit/view/display/Graphics.h"
#include "kit/view/display/MovieClip.h"
#include "kit/view/display/Preloader.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/display/Stage.h"
#include "kit/view/events/Event.h"
#include "kit/view/events/FullScreenEvent.h"
#include "kit/view/events/MouseEvent.h"
#include "tests/e2e/programs/shelltest/ShellFixture.h"
#include "viewassets/Assets.h"

namespace {

using view::events::Event;

// Builds the record the window is made from: a 320x240, resizable, windowed stage at 30 frames per
// second on a white background, with an empty parameters record. run passes it through
// System::_parseArguments before createWindow, so whatever that step writes into it is in place
// when the window is made.
core::RecordPtr windowAttributes() {
    auto context = core::Record::create();
    context->set("background", 0xFFFFFF);
    auto attributes = core::Record::create();
    attributes->set("title", "shelltest");
    attributes->set("width", shelltest::STAGE_WIDTH);
    attributes->set("height", shelltest::STAGE_HEIGHT);
    attributes->set("resizable", true);
    attributes->set("fullscreen", false);
    attributes->set("frameRate", 30);
    attributes->set("parameters", core::Record::create());
    attributes->set("context", context);
    return attributes;
}

// Makes the button: a red square, BUTTON_SIZE on each side, at (BUTTON_X, BUTTON_Y). On the
// 320x240 stage that covers 220..280 across and 90..150 down, inside the right half. It is put in
// button mode. Its click listener prints "click", or with throwOnClick throws a core::Error from
// inside the listener.
std::shared_ptr<view::display::Sprite> makeButton(bool throwOnClick) {
    auto button = view::display::Sprite::create();
    button->graphics()->beginFill(shelltest::BUTTON_COLOR);
    button->graphics()->drawRect(0, 0, shelltest::BUTTON_SIZE, shelltest::BUTTON_SIZE);
    button->graphics()->endFill();
    button->setX(shelltest::BUTTON_X);
    button->setY(shelltest::BUTTON_Y);
    button->setButtonMode(true);
    // throwOnClick is captured by value because the listener is called long after makeButton has
    // returned.
    button->addEventListener(view::events::MouseEvent::CLICK, [throwOnClick](Event&) {
        if (throwOnClick) throw core::Error("shelltest: thrown from a click listener");
        core::printLine("click");
    });
    return button;
}

// Runs once, when the progress display completes. It adds the bundle's root clip (asset "shell:")
// and plays it. The button is added after the clip, so it is drawn above it. Resize and
// full-screen listeners are then registered. "ready" is printed last, once everything is on the
// stage, so a test that waits for it can click at once.
void showScene(const std::shared_ptr<view::display::Stage>& stage, bool throwOnClick) {
    auto clip = view::utils::Assets::getMovieClip("shell:");
    stage->addChild(clip);
    clip->play();
    stage->addChild(makeButton(throwOnClick));
    // The size is read from the stage when each resize event arrives, so the printed "resize WxH"
    // is the stage's new size.
    stage->addEventListener(Event::RESIZE, [stage](Event&) {
        core::printLine("resize " + std::to_string(stage->stageWidth()) + "x" + std::to_string(stage->stageHeight()));
    });
    stage->addEventListener(view::events::FullScreenEvent::FULL_SCREEN, [](Event& event) {
        core::printLine(event.as<view::events::FullScreenEvent>().fullScreen() ? "fullScreen on" : "fullScreen off");
    });
    core::printLine("ready");
}

// Points the library name "shell" at bundlePath and creates the window. It then chains the loading
// steps: the preloader's progress feeds the progress display, its completion starts that display,
// and the display's own completion shows the scene. load() is called only after all three handlers
// are added, so no report is missed. Prints "exit N" and returns the event loop's exit code.
int run(const std::string& bundlePath, bool throwOnClick) {
    anim::registerAnimLibraryClasses();
    view::display::Application application;
    // The path has to be registered before addLibraryName("shell") and load() look the library up.
    core::utils::Assets::bundlePaths["shell"] = bundlePath;

    const auto attributes = windowAttributes();
    core::system::System::_parseArguments(attributes);
    application.createWindow(attributes);

    const auto stage = application.stage();
    const auto display = view::display::Preloader::create(view::display::DefaultPreloader::create());
    application.preloader->onProgress.add(
        [display](std::int64_t loaded, std::int64_t total) { display->update(loaded, total); });
    application.preloader->onComplete.add([display] { display->start(); });
    display->onComplete.add([stage, throwOnClick] { showScene(stage, throwOnClick); });
    application.preloader->addLibraryName("shell");
    application.preloader->load();

    const int exitCode = application.exec();
    core::printLine("exit " + std::to_string(exitCode));
    return exitCode;
}

}  // namespace

// Stores the arguments for System, then does the work inside runGuarded. Whatever that returns,
// including 2 for a usage error, is handed to System::exit as the process's exit code.
int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    core::system::System::setArguments(arguments);
    const int exitCode = core::system::runGuarded([&] {
        if (arguments.size() == 3 && arguments[1] == "--write-bundle") {
            shelltest::writeBundle(arguments[2]);
            return 0;
        }
        // The bundle path must come first. For example, "shelltest --throw-on-click b.bundle"
        // returns 2, and so does "--write-bundle" without exactly one path after it.
        if (arguments.size() < 2 || arguments[1].starts_with("--")) {
            std::fprintf(stderr, "usage: shelltest --write-bundle PATH | shelltest BUNDLE [--throw-on-click]\n");
            return 2;
        }
        bool throwOnClick = false;
        // Every argument is scanned, the program name and bundle path included, so
        // --throw-on-click may stand anywhere after the bundle.
        for (const auto& argument : arguments) throwOnClick = throwOnClick || argument == "--throw-on-click";
        return run(arguments[1], throwOnClick);
    });
    core::system::System::exit(exitCode);
}
