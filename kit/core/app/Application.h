#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "kit/core/Value.h"
#include "kit/core/app/Clock.h"
#include "kit/core/app/Event.h"
#include "kit/core/app/FramePacer.h"
#include "kit/core/utils/Preloader.h"

namespace core::ui {
class Window;
}

namespace core::app {

// The kit application: the process's one running program, its window and its main loop.
//
// The first application made becomes the current one until it is destroyed; exec() makes an
// application current too. The main loop runs on the calling thread: each turn handles the window's
// input, drains the main-thread queue and, when a frame is due at the window's frame rate, runs the
// frame steps it owes and shows the frame once; between frames it sleeps, so a still program costs
// next to no processor time. Frames are paced in whole milliseconds (FramePacer), so a clip at the
// window's rate moves one frame per step, and a turn that comes late catches up step by step.
// Closing the window, SIGINT and SIGTERM end the loop with exit code 0, with a window or without one.
class Application {
public:
    explicit Application(std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>());
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The current application, or null when none exists.
    static Application* current();

    // Text metadata of the program ("name", "version", ...).
    std::map<std::string, std::string> meta;
    // Loads the libraries the program needs before it starts.
    std::shared_ptr<utils::Preloader> preloader = utils::Preloader::create();
    // The window, null until createWindow.
    std::shared_ptr<ui::Window> window;
    // Told the exit code when the process ends through core::system::System::exit.
    Event<void(int)> onExit;

    // Creates the window from a window-attribute record (see core::ui::WindowAttributes); raises
    // "Cannot create window: " + the reason when it cannot be made.
    virtual void createWindow(const RecordPtr& attributes);

    // Runs the main loop until quit() (or the window closes) and returns the exit code.
    int exec();
    // Ends the loop after the current turn.
    void quit(int exitCode = 0);
    bool running() const { return running_; }

    // One turn of the loop without sleeping: input, the main-thread queue, then, when a frame is due,
    // its steps and the frame shown. Returns whether a frame ran.
    bool update();
    // Milliseconds until the next frame is due (0 when it is due now).
    std::int64_t millisecondsUntilNextFrame() const;

    const std::shared_ptr<const Clock>& clock() const { return clock_; }

    // Runs the exit listeners; only the first call does anything.
    void notifyExit(int exitCode);

protected:
    // One frame step of the program, moving its time by `step` milliseconds (see FramePacer: one
    // frame time, 0 for the first); a turn that comes late runs several in a row. The display layer
    // steps its stage here.
    virtual void frame(std::int64_t /*step*/) {}
    // Shows what the turn's frame steps reached, once after them; the display layer draws here.
    virtual void show() {}
    // Frames from now on come at this rate.
    void setFrameRate(double frameRate) { pacer_.setFrameRate(frameRate); }

private:
    void handleEvents();
    // Runs the turn's steps, within what a turn may spend on them (see FramePacer).
    void runSteps(const FrameSteps& steps, std::int64_t turnStart);

    std::shared_ptr<const Clock> clock_;
    FramePacer pacer_{30};
    bool running_ = false;
    bool exitNotified_ = false;
    int exitCode_ = 0;
    // Counts quit() calls, so a turn sees one asked for during its steps even when the loop was not
    // running (tests drive update() alone).
    std::int64_t quitRequests_ = 0;
};

}  // namespace core::app
