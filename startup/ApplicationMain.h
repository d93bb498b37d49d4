#pragma once

#include <memory>

#include "kit/core/Value.h"

namespace view::display {
class Application;
class Stage;
}  // namespace view::display

// The program's entry: builds the kit application from the built-in configuration, registers the
// libraries, preloads "loading" and "default" behind the progress display, attaches the stage shell
// once that display has finished, and runs the main loop.
class ApplicationMain {
public:
    ApplicationMain() = delete;

    // Registers the entry point "Merrowin" and runs create(null).
    [[noreturn]] static void main();
    // Runs the application with `config` (null, or fields that replace window or render-context
    // attributes; "rootPath" moves the library paths). Ends the process with the loop's exit code.
    [[noreturn]] static void create(const core::RecordPtr& config);
    // Attaches the stage shell to the stage's child 0 (or to a new clip when that is no container),
    // then dispatches "resize" (and "fullScreen" when the window is full screen) on the stage.
    static void start(const std::shared_ptr<view::display::Stage>& stage);

    // The built-in window attributes, with the render-context record in "context".
    static core::RecordPtr windowAttributes();

private:
    // create's steps from the registrations to the end of the main loop; gives the loop's exit code.
    static int run(view::display::Application& application, const core::RecordPtr& config);
};
