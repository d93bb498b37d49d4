/*
 * Builds the window attributes, registers the asset libraries, and runs the application until its
 * main loop ends. create registers the animation classes and runs run inside a catch-all, then
 * passes the loop's exit code to System::exit. run fills the library registrations and metadata,
 * creates the window, and chains three steps: the preloader's progress and completion drive a
 * progress display, and that display's completion calls start. start puts the DocumentClass shell
 * into the stage's first container child, then dispatches resize and, in full screen, fullScreen.
 */
#include "startup/ApplicationMain.h"

#include "Source/SongPlayer.h"
#include "animation/AnimLibrary.h"
#include "kit/core/system/LastResort.h"
#include "kit/core/system/System.h"
#include "kit/view/Lib.h"
#include "kit/view/display/Application.h"
#include "kit/view/display/DefaultPreloader.h"
#include "kit/view/display/MovieClip.h"
#include "kit/view/display/Preloader.h"
#include "kit/view/display/Stage.h"
#include "kit/view/events/Event.h"
#include "kit/view/events/FullScreenEvent.h"
#include "startup/DocumentClass.h"
#include "startup/ManifestResources.h"
#include "startup/SceneWindowOfApplication.h"

namespace {

void writeMetadata(core::app::Application& application) {
    application.meta["build"] = "37";
    application.meta["company"] = "Company Name";
    application.meta["file"] = "Merrowin";
    application.meta["name"] = "Merrowin";
    application.meta["packageName"] = "com.sample.merrowin";
    application.meta["version"] = "1.0.0";
}

// Render-context defaults, nested under "context" in the window attributes; applyConfig can
// replace any of them by name unless a window attribute has the same name.
core::RecordPtr renderContextAttributes() {
    auto context = core::Record::create();
    context->set("stencil", true);
    context->set("depth", true);
    context->set("colorDepth", 32);
    context->set("background", 0xFFFFFF);
    context->set("vsync", false);
    context->set("antialiasing", 0);
    context->set("type", core::Value());
    context->set("hardware", true);
    return context;
}

// Fields of the configuration replace the window attribute of their name, else the render-context
// attribute; other names are ignored.
void applyConfig(const core::RecordPtr& attributes, const core::RecordPtr& config) {
    if (!config) return;
    // Read once before the loop, so a config field named "context" replaces the whole window
    // attribute, while later context fields still go into the old record.
    const core::RecordPtr context = attributes->get("context").asRecord();
    for (const auto& [name, value] : config->fields()) {
        // Window attributes are checked first: a name in both records changes only the window
        // attribute, and a name in neither is dropped silently.
        if (attributes->has(name)) {
            attributes->set(name, value);
        } else if (context->has(name)) {
            context->set(name, value);
        }
    }
}

}  // namespace

// Fresh records on every call, so edits by applyConfig or argument parsing never touch a later
// call's defaults; x, y and element start as empty values.
core::RecordPtr ApplicationMain::windowAttributes() {
    auto attributes = core::Record::create();
    attributes->set("resizable", true);
    attributes->set("allowHighDPI", false);
    attributes->set("width", 800);
    attributes->set("fullscreen", false);
    attributes->set("maximized", false);
    attributes->set("x", core::Value());
    attributes->set("y", core::Value());
    attributes->set("height", 600);
    attributes->set("element", core::Value());
    attributes->set("title", "Merrowin");
    attributes->set("alwaysOnTop", false);
    attributes->set("borderless", false);
    attributes->set("minimized", false);
    attributes->set("frameRate", 30);
    attributes->set("hidden", false);
    attributes->set("parameters", core::Record::create());
    attributes->set("context", renderContextAttributes());
    return attributes;
}

void ApplicationMain::main() {
    // The registered callback runs the same create with no config; create is noreturn, so nothing
    // after the direct call runs.
    core::system::System::_registerEntryPoint("Merrowin", [] { create(nullptr); });
    create(nullptr);
}

void ApplicationMain::create(const core::RecordPtr& config) {
    anim::registerAnimLibraryClasses();
    view::display::Application application;
    int exitCode = 0;
    try {
        exitCode = run(application, config);
    } catch (...) {
        // Ended here, while the window and the video system still stand, so the error box can show.
        core::system::endWithError(core::system::currentErrorText());
    }
    // Reached with exec's code, or with 0 if the catch block returns.
    core::system::System::exit(exitCode);
}

int ApplicationMain::run(view::display::Application& application, const core::RecordPtr& config) {
    // Runs first because it clears and refills the preload lists read below and sets the asset
    // paths the preloader will use.
    ManifestResources::init(config);
    writeMetadata(application);
    const core::RecordPtr attributes = windowAttributes();
    // Config and command-line arguments only shape a window not yet created; with an existing
    // window the built-in attributes go to createWindow unchanged.
    if (!application.window) {
        applyConfig(attributes, config);
        // Runs after applyConfig, so anything it writes into the attributes wins over the config.
        core::system::System::_parseArguments(attributes);
    }
    application.createWindow(attributes);

    // The chain: preloader progress updates the display with loaded and total, preloader
    // completion starts the display, and display completion calls start.
    const auto display = view::display::Preloader::create(view::display::DefaultPreloader::create());
    application.preloader->onProgress.add(
        [display](std::int64_t loaded, std::int64_t total) { display->update(loaded, total); });
    application.preloader->onComplete.add([display] { display->start(); });
    // Captured by shared pointer, so the stage outlives this frame for the completion callback.
    const auto stage = application.stage();
    display->onComplete.add([stage] { start(stage); });
    // Libraries already registered go in as objects, the rest by name; init decided the split.
    for (const auto& library : ManifestResources::preloadLibraries) application.preloader->addLibrary(library);
    for (const auto& name : ManifestResources::preloadLibraryNames) application.preloader->addLibraryName(name);
    // Loading starts only after every handler is attached, so no progress or completion is missed.
    application.preloader->load();
    // start runs from inside this loop, once the display completes.
    return application.exec();
}

void ApplicationMain::start(const std::shared_ptr<view::display::Stage>& stage) {
    // Null when child 0 is not a container; then a new MovieClip is appended and used, and the old
    // child stays.
    auto current = std::dynamic_pointer_cast<view::display::DisplayObjectContainer>(stage->getChildAt(0));
    if (!current) {
        current = view::display::MovieClip::create();
        stage->addChild(current);
    }
    const auto window = view::Lib::application()->window;
    // The shell gets a window adapter and a factory that makes a new SongPlayer on each call.
    DocumentClass::create(current,
                          {std::make_shared<SceneWindowOfApplication>(window), [] { return SongPlayer::create(); }});
    // Sent after the scene is built, so listeners the scene added receive the current size.
    stage->dispatchEvent(view::events::Event(view::events::Event::RESIZE));
    // Full screen is announced only when the window already is full screen, marked both full
    // screen and interactive.
    if (window->fullscreen()) {
        view::events::FullScreenEvent fullScreen(view::events::FullScreenEvent::FULL_SCREEN);
        fullScreen.setFullScreen(true);
        fullScreen.setInteractive(true);
        stage->dispatchEvent(fullScreen);
    }
}
